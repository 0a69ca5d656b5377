// The main window as built: pages and menus in order, the ranges and initial
// states of the controls, and a window in which every control shows in full
// (checked on the real GTK window under the test display; each page is also
// saved as a picture in the screenshot folder).
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "common/accessible_name.h"
#include "frame_fixture.h"
#include "label_room.h"

using namespace frame_test;

namespace {

// Windows whose inner parts belong to the toolkit.
bool is_composite(wxWindow* w)
{
    // check_layout asks this before it descends. The children inside these controls are skipped,
    // while the control itself is still measured and tested for overlap. A notebook's pages are
    // therefore not reached by descending into it, so the tests pass each page to check_layout
    // themselves.
    return dynamic_cast<wxSpinCtrl*>(w) || dynamic_cast<wxDatePickerCtrl*>(w) || dynamic_cast<wxNotebook*>(w);
}

// Controls with a caption or content that must not be cut.
bool must_show_in_full(wxWindow* w)
{
    // Each cast also accepts derived classes. Text controls are in the list, but check_layout
    // handles them in an earlier branch with a measure of its own, so this answer does not decide
    // their case.
    return dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxButton*>(w) ||
           dynamic_cast<wxToggleButton*>(w) || dynamic_cast<wxChoice*>(w) || dynamic_cast<wxSpinCtrl*>(w) ||
           dynamic_cast<wxSlider*>(w) || dynamic_cast<wxSpinButton*>(w) || dynamic_cast<wxTextCtrl*>(w) ||
           dynamic_cast<wxDatePickerCtrl*>(w);
}

wxString describe(wxWindow* w)
{
    wxString label = w->GetLabel();
    // Captions may run over several lines; joining them with spaces keeps each reported problem on
    // one line.
    label.Replace(wxT("\n"), wxT(" "));
    return w->GetName() + wxT(" \"") + label + wxT("\"");
}

// Every shown control of parent (recursively): at least its best size, inside
// its parent, and not overlapping a shown sibling.
void check_layout(wxWindow* parent, std::vector<std::string>* problems)
{
    // Hidden children take part in neither the size nor the overlap checks, so a row must be shown
    // before its layout can be judged. Top-level children such as dialogs are left out because
    // their position is on the screen, not inside the parent.
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        shown.push_back(child);
    }
    // Child rectangles are relative to the parent's client area, so the limit is the client size
    // without borders or decorations. The recursion takes this size anew for each parent.
    const wxSize room = parent->GetClientSize();
    for (size_t i = 0; i < shown.size(); ++i) {
        wxWindow* w = shown[i];
        const wxRect r = w->GetRect();
        if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
            // (A GTK entry's best size follows its allocation: check that its
            // text and a line of the font fit instead.)
            const wxSize needed = text->GetTextExtent(text->GetValue() + wxT("M"));
            // The extra "M" demands room for one more character, and gives an empty field a
            // minimum width too. The 8 and 12 pixels are added for the space around the text: a
            // text with its M 50 pixels wide needs a field at least 58 wide, and a character
            // height of 17 needs 29.
            if (r.width < needed.x + 8 || r.height < text->GetCharHeight() + 12)
                problems->push_back((describe(w) + wxString::Format(wxT(" is %dx%d, too small for \"%s\""), r.width,
                                                                    r.height, text->GetValue()))
                                        .ToStdString());
        } else if (must_show_in_full(w)) {
            // The best size depends on the font and theme in use, so no pixel sizes are written
            // down here for these controls.
            const wxSize best = w->GetBestSize();
            if (r.width < best.x || r.height < best.y)
                problems->push_back(
                    (describe(w) + wxString::Format(wxT(" is %dx%d, needs %dx%d"), r.width, r.height, best.x, best.y))
                        .ToStdString());
            // Static text has to pass a second test on its width, because label_needs asks for
            // room beyond the text as well. A label that is too narrow for both is reported twice,
            // once by each test.
            if (auto* label = dynamic_cast<wxStaticText*>(w)) {
                const int needed = label_needs(label);
                if (r.width < needed)
                    problems->push_back((describe(w) + wxString::Format(wxT(" is %d wide, its text and the room "
                                                                            "beyond it need %d"),
                                                                        r.width, needed))
                                            .ToStdString());
            }
        }
        // GetRight and GetBottom give the last pixel inside the rectangle, hence >=. In a parent
        // 100 wide, a control at x 0 with width 100 ends at 99 and fits; with width 101 it ends at
        // 100 and is reported.
        if (r.x < 0 || r.y < 0 || r.GetRight() >= room.x || r.GetBottom() >= room.y)
            problems->push_back((describe(w) + wxT(" leaves its parent ") + parent->GetName()).ToStdString());
        // Starting at i + 1 compares each pair of siblings once, so an overlap gives one message
        // instead of two. Rectangles that only touch at an edge do not intersect.
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (r.Intersects(shown[j]->GetRect()))
                problems->push_back((describe(w) + wxT(" overlaps ") + describe(shown[j])).ToStdString());
        // Problems found deeper down go into the same list, so one run reports the whole tree.
        if (!is_composite(w)) check_layout(w, problems);
    }
}

// Switches only the rows whose setting has write level 2 and leaves the others as they are. It
// sets the visibility directly on the controls, so the tests can see both states of the page
// without a device or a login.
void show_expert_rows(VarnockFrm* frame, bool show)
{
    for (const T_ILM_ROW& row : frame->ilm_rows) {
        if (settings_mapping[row.setting].write_level != 2) continue;
        if (row.caption) row.caption->Show(show);
        row.control->Show(show);
        if (row.value_field) row.value_field->Show(show);
    }
    // Show alone does not move the neighbours; the sizer gives the room of hidden rows away, or
    // back, only at the next layout.
    frame->Pages[VarnockFrm::PAGE_QLX]->Layout();
}

}   // namespace

TEST_F(FrameTest, EveryPageShowsEveryControlInFull)
{
    // The order is the page order and the comparison is exact, so the spaces around "Record"
    // count.
    const char* const captions[] = {"User software", "  Record  ", "Encoding", "Playback",
                                    "Messaging",     "Power",      "Clock",    "QLX"};
    // Fatal, because the loop below uses each index from 0 to 7 on the notebook, the page array
    // and the captions.
    ASSERT_EQ(8u, frame->WxNotebook1->GetPageCount());
    // The top area and the frame itself.
    std::vector<std::string> problems;
    // Problems are gathered here and turned into failures at the very end, so a bad control on one
    // page does not keep the later pages from being checked and saved as pictures.
    check_layout(frame->TopPanel, &problems);
    for (size_t p = 0; p < 8; ++p) {
        EXPECT_EQ(wxString::FromAscii(captions[p]), frame->WxNotebook1->GetPageText(p));
        frame->WxNotebook1->SetSelection(p);
        // The events have to run before measuring: GTK assigns sizes while it handles them, and
        // rectangles read straight after the page change could still be the old ones.
        gui_test::pump_for(0.2);
        check_layout(frame->Pages[p], &problems);
        // Picture numbers start at one: page index 0 becomes varnock_page1.png and index 7 becomes
        // varnock_page8.png.
        gui_test::save_screenshot(frame,
                                  gui_test::screenshot_dir() + wxString::Format(wxT("/varnock_page%zu.png"), p + 1));
    }
    // The expert rows of the level rider fit as well.
    frame->WxNotebook1->SetSelection(VarnockFrm::PAGE_QLX);
    // The loop above met this page with the expert rows hidden, and check_layout skips hidden
    // controls, so the page is measured again with them shown.
    show_expert_rows(frame, true);
    gui_test::pump_for(0.2);
    check_layout(frame->Pages[VarnockFrm::PAGE_QLX], &problems);
    gui_test::save_screenshot(frame, gui_test::screenshot_dir() + wxT("/varnock_page8_expert.png"));
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// Controls without a label of their own (fields, choices, spin controls,
// sliders, the level rider's value fields) are announced by the caption the
// window shows beside or above them; check boxes keep their own label.
TEST_F(FrameTest, ControlsWithoutALabelOfTheirOwnAreAnnouncedByTheirCaption)
{
    const struct {
        wxWindow* control;
        const char* name;
    } captioned[] = {
        {frame->mic_label, "Microphone label:"},
        {frame->ActivePresetChooser, "Active Preset:"},
        {frame->preset_name, "Preset name:"},
        {frame->pm_prefered_power_source, "Preferred power source"},
        {frame->rec_mic_level, "Manual microphone level adjustment (dB)"},
        {frame->allow_set_bitrate, "Allow U-SW to set bitrate"},
    };
    // The control's window name is added to the message, since the expected caption alone does not
    // tell which member failed.
    for (const auto& c : captioned) EXPECT_EQ(wxString(c.name), accessible_name(c.control)) << c.control->GetName();
    int sliders = 0;
    for (const T_ILM_ROW& row : frame->ilm_rows) {
        if (!row.caption) continue;
        const wxString caption = one_line_caption(row.caption->GetLabel());
        // A check box carries its own label, so only its row's value field, if there is one, is
        // compared with the caption.
        if (!dynamic_cast<wxCheckBox*>(row.control)) {
            EXPECT_EQ(caption, accessible_name(row.control)) << row.control->GetName();
            sliders += dynamic_cast<wxSlider*>(row.control) != nullptr;
        }
        if (row.value_field) {
            EXPECT_EQ(caption, accessible_name(row.value_field)) << row.value_field->GetName();
        }
    }
    // Guards against a loop that checks nothing: if no captioned row held a slider, the
    // comparisons above could all pass without covering one.
    EXPECT_GT(sliders, 0);
}

// The level rider's page at both kinds of account: the rows below a hidden
// hard-end row move up by the whole row (no band is left), and the value
// fields have the height of the other one-line controls however often the
// page is laid out.
TEST_F(FrameTest, LevelRiderRowsAndValueFieldsKeepTheirPlaceAndHeight)
{
    frame->WxNotebook1->SetSelection(VarnockFrm::PAGE_QLX);
    wxWindow* const first_caption = frame->ilm_row(he_th)->caption;
    ASSERT_NE(nullptr, first_caption);
    // The rows are shown first to record where the page starts with them in place. The tests below
    // compare against this position, so it must be read after the layout and the event run have
    // finished.
    show_expert_rows(frame, true);
    gui_test::pump_for(0.1);
    const int top_with_expert_rows = first_caption->GetPosition().y;
    const int checkbox_with_expert_rows = frame->roi_enable_checkbox->GetPosition().y;
    show_expert_rows(frame, false);
    gui_test::pump_for(0.1);
    // With the hard-end rows gone, the check box has to stand exactly where the first caption
    // stood. Any room left over by a hidden row would push it further down.
    EXPECT_EQ(top_with_expert_rows, frame->roi_enable_checkbox->GetPosition().y)
        << "the hidden hard-end row still takes room (with it, the check box is at " << checkbox_with_expert_rows
        << ")";

    // The height is taken from a real one-line control rather than written as a number, so the
    // test holds for any font or theme.
    const int line_height = frame->ActivePresetChooser->GetSize().GetHeight();
    wxWindow* const fields[] = {frame->roi_up_th_label, frame->li_att_label, frame->li_adv_label,
                                frame->play_headset_level_text, frame->pm_shutdown_time_edit};
    // Passes 0 and 2 show the expert rows and pass 1 hides them, with a new layout each time. A
    // field that grew or shrank with every layout would differ by the second or third pass, which
    // a single pass could not show.
    for (int pass = 0; pass < 3; ++pass) {
        show_expert_rows(frame, pass % 2 == 0);
        frame->Pages[VarnockFrm::PAGE_PLAYBACK]->Layout();
        frame->Pages[VarnockFrm::PAGE_POWER]->Layout();
        gui_test::pump_for(0.1);
        for (wxWindow* field : fields)
            EXPECT_EQ(line_height, field->GetSize().GetHeight()) << field->GetName() << " after layout " << pass;
        EXPECT_EQ(line_height, frame->li_att_spinbutton->GetSize().GetHeight());
    }
}

TEST_F(FrameTest, ControlsStartWithTheirRangesAndStates)
{
    struct range_case {
        const char* name;
        int minimum, maximum;
    };
    const range_case ranges[] = {
        {"rec_mic_level", 0, 60},
        {"rec_line_level", -15, 30},
        {"rec_var_start_threshold", -50, 0},
        {"rec_var_stop_threshold", -50, 0},
        {"rec_var_hold_time", 1, 300},
        {"rec_buffer_length", 1, 30},
        {"rec_presence_filter_gain", 1, 6},
        {"rtc_hour", 0, 23},
        {"rtc_minute", 0, 59},
        {"play_headset_level_spin", -68, 0},
        {"play_lineout_level_spin", -68, 0},
        {"mess_level_group2_spin", -68, 0},
        {"pm_shutdown_time_spin", 10, 179},
        {"he_th_slider", 0, 32767},
        {"he_pga_down_spinbutton", -36, 0},
        {"he_step_timeout_spinbutton", 0, 20},
        {"he_max_overs_spinbutton", 1, 10},
        {"roi_up_th_slider", 0, 32767},
        {"roi_pga_down_spinbutton", -6, 0},
        {"roi_pga_down_hold_spinbutton", 0, 20},
        {"roi_att_spinbutton", 0, 10},
        {"roi_low_th_slider", 0, 32767},
        {"roi_pga_up_spinbutton", 0, 6},
        {"roi_pga_up_hold_spinbutton", 0, 20},
        {"roi_rel_spinbutton", 0, 10},
        {"roi_no_th_slider", 0, 32767},
        {"li_th_slider", 0, 32767},
        {"li_att_spinbutton", 0, 16},
        {"li_rel_spinbutton", 0, 16},
    };
    for (const range_case& c : ranges) {
        // Controls are looked up by their window name, so renaming one breaks this table. The null
        // check is fatal because the casts below would otherwise find no range to read.
        wxWindow* w = gui_test::find_named(wxString::FromAscii(c.name), frame);
        ASSERT_NE(nullptr, w) << c.name;
        int lo = 0, hi = 0;
        // The three kinds of control have no common base class that offers a range, so each is
        // asked through its own type.
        if (auto* s = dynamic_cast<wxSpinCtrl*>(w)) {
            lo = s->GetMin();
            hi = s->GetMax();
        } else if (auto* b = dynamic_cast<wxSpinButton*>(w)) {
            lo = b->GetMin();
            hi = b->GetMax();
        } else if (auto* l = dynamic_cast<wxSlider*>(w)) {
            lo = l->GetMin();
            hi = l->GetMax();
        } else {
            ADD_FAILURE() << c.name << " has no range";
        }
        EXPECT_EQ(c.minimum, lo) << c.name;
        EXPECT_EQ(c.maximum, hi) << c.name;
    }
    // The look-ahead follows the sample rate of the preset shown (48000 by default).
    EXPECT_EQ(480, frame->li_adv_spinbutton->GetMax());

    // The hour wraps, the minute does not.
    EXPECT_TRUE(frame->rtc_hour->HasFlag(wxSP_WRAP));
    EXPECT_FALSE(frame->rtc_minute->HasFlag(wxSP_WRAP));
    EXPECT_TRUE(frame->rtc_use_realtime->IsChecked());
    EXPECT_FALSE(frame->ActivePresetChooser->IsEnabled());
    EXPECT_EQ(wxT("Device Time"), frame->DeviceTimeString->GetLabel());
    EXPECT_EQ(wxT("oVq Administration Software v2.2.4"), frame->GetTitle());
    // Without a resize border or a maximize box the user cannot enlarge the window to uncover a
    // control that is cut off, which is why the size built here has to be enough.
    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(frame->RealtimeTimer->IsRunning());
    EXPECT_TRUE(frame->MacDevTimer->IsRunning());
    // The other two timers run from the start; the keep-alive timer starts with a connection, and
    // the fixture has built a window without one.
    EXPECT_FALSE(frame->PollTimer->IsRunning());

    // The expert rows of the level rider are hidden until a privileged login.
    for (const T_ILM_ROW& row : frame->ilm_rows)
        EXPECT_EQ(settings_mapping[row.setting].write_level != 2, row.control->IsShown()) << setting_name(row.setting);

    // The eight dialogs exist, hidden, children of the window.
    std::vector<wxString> dialogs;
    // Dialogs are found among the window's children, which also proves their parent. The count
    // catches an additional dialog, while the pointer list below catches a member left unset.
    for (wxWindow* child : frame->GetChildren())
        if (auto* d = dynamic_cast<wxDialog*>(child)) {
            dialogs.push_back(d->GetClassInfo()->GetClassName());
            EXPECT_FALSE(d->IsShown()) << d->GetTitle();
        }
    EXPECT_EQ(8u, dialogs.size());
    // The members have different class types; the casts give the braced list the single element
    // type it needs.
    for (const void* pointer :
         {static_cast<const void*>(frame->MicSettingsDlg), static_cast<const void*>(frame->AuthDlg),
          static_cast<const void*>(frame->FirmwareUpdate), static_cast<const void*>(frame->SerialNo),
          static_cast<const void*>(frame->Testresults), static_cast<const void*>(frame->ServiceNotes),
          static_cast<const void*>(frame->CreateUser), static_cast<const void*>(frame->DevInfo)})
        EXPECT_NE(nullptr, pointer);
}

TEST_F(FrameTest, MenusHoldTheirItemsInOrder)
{
    struct item_case {
        const char* label;   // "" for a separator
        int id;
        bool check;
        // The default lets entries without a shortcut leave the fourth value out; they are then
        // expected to have none.
        const char* shortcut = "";
    };
    struct menu_case {
        const char* title;
        std::vector<item_case> items;
    };
    const item_case separator = {"", wxID_SEPARATOR, false};
    const std::vector<menu_case> menus = {
        {"File",
         {{"Offline mode", 1014, true},
          {"Load settings from device", 1015, false, "Ctrl+R"},
          {"Send settings to device", 1016, false, "Ctrl+U"},
          {"Load settings from computer", 1018, false, "Ctrl+O"},
          {"Save settings to computer", 1017, false, "Ctrl+S"},
          separator,
          {"Compare with settings file...", 1460, false},
          {"Compare with device...", 1464, false},
          {"Compare two settings files...", 1465, false},
          separator,
          {"Restore backup...", 1463, false},
          {"Open backups folder", 1461, false},
          separator,
          {"Quit", 1466, false, "Ctrl+Q"}}},
        {"Preset",
         {{"Enable/disable presets", 1019, true},
          {"Send single preset to device", 1020, false},
          {"Read single preset from device", 1021, false},
          {"Verify after send", 1462, true}}},
        {"Device",
         {{"Display device information", 1025, false}, {"Update firmware", 1026, false}, {"Add Feature", 1443, false}}},
        {"Administration", {{"Edit users", 1027, false}}},
        {"Service",
         {{"Microphone settings", 1030, false},
          {"Read and write serial number", 1031, false},
          {"Read production test results", 1032, false},
          {"Store and read service notes", 1033, false}}},
        {"Help", {{"oVq administration help", 1034, false, "F1"}, {"About", 1036, false}}},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    // Fatal, as are the item counts below, because the positions in the table are used directly as
    // positions in the menu bar and its menus.
    ASSERT_EQ(menus.size(), bar->GetMenuCount());
    for (size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(wxString::FromAscii(menus[m].title), bar->GetMenuLabelText(m));
        wxMenu* menu = bar->GetMenu(m);
        ASSERT_EQ(menus[m].items.size(), menu->GetMenuItemCount()) << menus[m].title;
        for (size_t i = 0; i < menus[m].items.size(); ++i) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            const item_case& want = menus[m].items[i];
            // A separator has no label, check state or shortcut to compare, so the rest of the
            // loop is skipped for it.
            if (want.id == wxID_SEPARATOR) {
                EXPECT_TRUE(item->IsSeparator()) << menus[m].title << " position " << i;
                continue;
            }
            // A disabled item's label goes on with the reason in brackets.
            const wxString text = item->GetItemLabelText();
            // Either the exact label or the label followed by two spaces and a bracket is
            // accepted: "Quit" and "Quit  (reason)" pass, while "Quit now" does not.
            EXPECT_TRUE(text == want.label || text.StartsWith(wxString::FromAscii(want.label) + wxT("  (")))
                << text;
            EXPECT_EQ(want.id, item->GetId()) << want.label;
            EXPECT_EQ(want.check, item->IsCheckable()) << want.label;
            // The shortcut is the part of the full label after the tab. AfterFirst returns an
            // empty string when there is no tab, which matches the empty default in the table.
            EXPECT_EQ(wxString::FromAscii(want.shortcut), item->GetItemLabel().AfterFirst('\t')) << want.label;
            if (item->IsCheckable()) {
                EXPECT_FALSE(item->IsChecked());
            }
        }
    }
    // The capsule types: "Type A" ... "Type L" 1037..1048, "Type M" ... "Type S" 1318..1324.
    wxMenu* mic = bar->FindItem(1030)->GetSubMenu();
    // GetSubMenu returns null for a plain item, so this also proves that the microphone entry
    // opens a submenu.
    ASSERT_NE(nullptr, mic);
    ASSERT_EQ(19u, mic->GetMenuItemCount());
    for (int i = 0; i < 19; ++i) {
        wxMenuItem* item = mic->FindItemByPosition(i);
        EXPECT_EQ(wxString::Format(wxT("Type %c"), 'A' + i), item->GetItemLabelText());
        // The identifiers run in two blocks, and the second offset has the twelve earlier types
        // taken off. Index 11, "Type L", gives 1037 + 11 = 1048; index 12, "Type M", gives 1306 +
        // 12 = 1318; index 18, "Type S", gives 1324.
        EXPECT_EQ(i < 12 ? 1037 + i : 1306 + i, item->GetId());
    }
    // F1 for the help command.
    std::unique_ptr<wxAcceleratorEntry> accel(bar->FindItem(1034)->GetAccel());
    // GetAccel hands over a new object that the caller must delete, hence the unique_ptr, and
    // returns null when the item has no shortcut.
    ASSERT_TRUE(accel);
    EXPECT_EQ(WXK_F1, accel->GetKeyCode());
    EXPECT_EQ(wxACCEL_NORMAL, accel->GetFlags());
}
