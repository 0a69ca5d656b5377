// The main window as built: the ids and names of its controls, their first
// states, its menu bar, the arrangement of the four groups, the level scale
// standing at its marks, and a window in which nothing is cut or covered,
// disconnected and connected (each state is also saved as a picture in the
// screenshot folder).
#include <wx/button.h>
#include <wx/dcscreen.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/generic/statbmpg.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "LevelMeterPanel.h"
#include "PowerMeter.h"
#include "common/accessible_name.h"
#include "common/read_only_field.h"
#include "frame_fixture.h"
#include "label_room.h"
#include "status_rules.h"

using namespace pellitt_test;
using F = DORVAX_PellittFrm;

namespace {

// One row of the table that the first test walks: the id finds the window, then name and label are
// compared with it. A null name or label leaves that comparison out, while the window itself must
// still exist.
struct named_control {
    int id;
    const char* name;
    const char* label;   // initial label or first item (UTF-8); nullptr: not checked
};

// Every control that has an id of its own.
const named_control controls[] = {
    {1126, "staticBitmap", nullptr},
    {1124, "staticBitmap", nullptr},
    {1123, "staticBitmap", nullptr},
    {1078, "staticBitmap", nullptr},
    {1113, "AccuPowerLabel", UNKNOWN_FIGURE},
    {1112, "BatteryPowerLabel", UNKNOWN_FIGURE},
    {1127, "MemoryMeterLabel", UNKNOWN_FIGURE},
    {1073, "RecordTimeLabel", "Recording time left:"},
    {1042, "RecordTimeLeft", nullptr},
    {1043, "MemoryFreeText", UNKNOWN_FIGURE},
    {1035, "TotalPowerLabel", "INTERNAL"},
    {1111, "WxStaticText1", "BATTERY"},
    {1040, "MemoryLabel", "MEMORY FREE"},
    {1133, "WxStaticText9", "HEAD:"},
    {1134, "MicTypeLabel", UNKNOWN_FIGURE},
    {1132, "NoMicText", "No Mic Head"},
    {1084, "pm_prefered_power_source", "battery"},
    {1085, "pm_prefered_power_source", "battery"},
    {1050, "output_chooser", "Headphone"},
    {1083, "rec_sample_rate", nullptr},
    {1051, "rec_format_chooser", "WAV"},
    {1052, "bitrate_chooser", nullptr},
    {1058, "mic_label", nullptr},
    {1068, "preset_name", nullptr},
    {1053, "prefix_name", nullptr},
    {1142, "RecDateName", "none"},
    {1069, "messaging_chooser", "Enable messaging"},
    {1120, "ilm_li_enable", "Enable QLX limiter"},
    {1119, "ilm_roi_enable", "Enable QLX autoleveling"},
    {1136, "RecStereoFile", "Write stereo file"},
    {1145, "MetaDataBtn", "BWF Metadata"},
    {1139, "BTN_PRESET0", "DEFAULT"},
    {1059, "BTN_PRESET1", "1"},
    {1063, "BTN_PRESET5", "5"},
    {1067, "BTN_PRESET9", "9"},
    {1087, nullptr, "Preferred power source"},
    {1088, nullptr, "Microphone label"},
    {1089, nullptr, "Sample rate"},
    {1092, nullptr, "Record format"},
    {1093, nullptr, "Output"},
    {1094, nullptr, "Filename prefix"},
    {1095, nullptr, "Compression bitrate (mono)"},
    {1097, nullptr, "Preset Name"},
    {1098, nullptr, "(always disabled for Lineout)"},
    {1141, nullptr, "Timestamp suffix"},
    {1018, "MicLevel", nullptr},
    {1079, "LineLevel", nullptr},
    {1081, "HPLevel", nullptr},
    {1116, "LineOutLevel", nullptr},
    {1023, "MicGainText", nullptr},
    {1115, "LineLevelText", nullptr},
    {1114, "HPLevelText", nullptr},
    {1118, "LineOutLevelText", nullptr},
    {1021, "GainText", " Mic\nGain"},
    {1080, "WxStaticText3", "Line\nGain"},
    {1082, "HeadphoneLevelLabel", "  HP\nLevel"},
    {1117, "WxStaticText18", "Lineout\n  Level"},
    {1020, "MicLineLabel", "  Mic\nLevel"},
    {1099, "WxStaticText17", "Device time:"},
    {1028, "TimeText", UNKNOWN_FIGURE},
    {1027, "DateText", UNKNOWN_FIGURE},
    {1022, "SetDateTimeButton", "Set to host time"},
    {1122, nullptr, nullptr},
    {1024, "OverText", "OVER"},
    {1025, "ZeroDBText", "0dBFS"},
    {1129, "WxStaticText19", "-20dB"},
    {1130, "WxStaticText20", "-30dB"},
    {1131, "WxStaticText21", "-40dB"},
    {1138, "WxStaticText2", "-60dB"},
    {1107, "PortChoice", nullptr},
    {1106, "ConnectButton", "Connect to device"},
    {1144, nullptr, "Help"},
    {1001, nullptr, nullptr},
    {1002, nullptr, nullptr},
    {1003, nullptr, nullptr},
    {1004, nullptr, nullptr},
    {1102, nullptr, nullptr},
    {1016, nullptr, "Device Status"},
    {1015, nullptr, "Preset Profile"},
    {1019, nullptr, "Level Settings"},
    {1108, nullptr, "Connection"},
};

// For a wxChoice the table holds the first item, for example "Headphone" for output_chooser, and
// an empty choice gives an empty text instead of asking for an item that does not exist. Other
// windows give their label.
wxString first_text(wxWindow* w)
{
    if (auto* c = dynamic_cast<wxChoice*>(w)) return c->GetCount() ? c->GetString(0) : wxString();
    return w->GetLabel();
}

// The scale: each label's level.
struct scale_mark {
    // The window name by which the label is found, not the text it shows.
    const char* name;
    // Passed to the meter's getScaleOffset() to learn where the label has to stand.
    float level;
} const scale[] = {
    {"ZeroDBText", 0},       {"M3DBText", -3},       {"M6DBText", -6},        {"M9DBText", -9},
    {"M12DBText", -12},      {"M15DBText", -15},     {"WxStaticText19", -20}, {"WxStaticText20", -30},
    {"WxStaticText21", -40}, {"WxStaticText2", -60},
};

// A group box is a sibling of the controls it frames and not their parent, so check_layout() has
// to tell it apart: its overlap with them is intended.
bool is_group_box(wxWindow* w)
{
    return dynamic_cast<wxStaticBox*>(w) != nullptr;
}

// A picture laid exactly over its placeholder, or the no-head notice over the head's picture.
bool laid_over(DORVAX_PellittFrm* frame, wxWindow* a, wxWindow* b)
{
    // The base class takes in both the native and the generic bitmap control. The rectangles must
    // be equal; a picture one pixel off its placeholder is reported as an overlap.
    if (dynamic_cast<wxStaticBitmapBase*>(a) && dynamic_cast<wxStaticBitmapBase*>(b) && a->GetRect() == b->GetRect())
        return true;
    // Both orders are tried, since check_layout() passes a pair in the order of the parent's child
    // list.
    return (a == frame->NoMicText && b == frame->HeadBitmap) || (b == frame->NoMicText && a == frame->HeadBitmap);
}

// Line breaks in a label become spaces so that each problem stays on one line: " Mic\nGain" is
// written as " Mic Gain". The position is relative to the parent, as GetRect() gives it.
wxString describe(wxWindow* w)
{
    wxString label = w->GetLabel();
    label.Replace(wxT("\n"), wxT(" "));
    const wxRect r = w->GetRect();
    return w->GetName() + wxT(" \"") + label + wxString::Format(wxT("\" at %d,%d %dx%d"), r.x, r.y, r.width, r.height);
}

// Every shown control of parent (recursively): at least its best size,
// inside its parent, and not overlapping a shown sibling.
void check_layout(DORVAX_PellittFrm* frame, wxWindow* parent, std::vector<std::string>* problems)
{
    // Only shown children take part, so a hidden control may lie under another. Each state of the
    // window therefore needs its own run, with the controls of that state shown.
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) shown.push_back(child);
    // The client size, because the children's rectangles are counted from the client area's
    // corner.
    const wxSize room = parent->GetClientSize();
    for (size_t i = 0; i < shown.size(); ++i) {
        wxWindow* w = shown[i];
        const wxRect r = w->GetRect();
        // A text field is measured by the text it holds now: the width of that text with an "M"
        // added, plus 8 pixels, and a line's height plus 8. If text and "M" take 100 pixels, the
        // field must be at least 108 wide.
        if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
            const wxSize needed = text->GetTextExtent(text->GetValue() + wxT("M"));
            if (r.width < needed.x + 8 || r.height < text->GetCharHeight() + 8)
                problems->push_back((describe(w) + wxString::Format(wxT(" is %dx%d, too small for \"%s\""), r.width,
                                                                    r.height, text->GetValue()))
                                        .ToStdString());
        } else if (!dynamic_cast<wxPanel*>(w) && !is_group_box(w)) {
            // Panels and group boxes are left out of this comparison; what matters for them is
            // their content, which is checked by the recursion and by the group box step below.
            const wxSize best = w->GetBestSize();
            if (r.width < best.x || r.height < best.y)
                problems->push_back(
                    (describe(w) + wxString::Format(wxT(" is %dx%d, needs %dx%d"), r.width, r.height, best.x, best.y))
                        .ToStdString());
            // Labels must also have the width label_needs() asks for, which may exceed the best
            // size. Those on the meter's scale are exempt and only need their best size.
            auto* label = dynamic_cast<wxStaticText*>(w);
            if (label && w->GetParent() != frame->MeterScalePanel && r.width < label_needs(label))
                problems->push_back((describe(w) + wxString::Format(wxT(" is %d wide, its text and the room beyond "
                                                                        "it need %d"),
                                                                    r.width, label_needs(label)))
                                        .ToStdString());
        }
        // GetRight() and GetBottom() give the last pixel inside the rectangle, hence >=. In a room
        // 100 wide, a control at x 0 with width 100 ends at 99 and fits; at x 1 it ends at 100 and
        // is reported.
        if (r.x < 0 || r.y < 0 || r.GetRight() >= room.x || r.GetBottom() >= room.y)
            problems->push_back((describe(w) + wxT(" leaves its parent ") + parent->GetName()).ToStdString());
        // Starting at i + 1 looks at each pair once, so an overlap is reported a single time.
        // Controls that merely touch do not intersect.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (is_group_box(w) || is_group_box(shown[j]) || laid_over(frame, w, shown[j])) continue;
            if (r.Intersects(shown[j]->GetRect()))
                problems->push_back((describe(w) + wxT(" overlaps ") + describe(shown[j])).ToStdString());
        }
        // A group box lies around the controls it holds: none sticks out of it.
        if (is_group_box(w)) {
            // Looks for siblings that lie partly in the box and partly outside; those wholly apart
            // from it are no concern. Two group boxes cutting across each other are found here
            // too, as the pair loop above passes over boxes.
            for (wxWindow* other : shown)
                if (other != w && w->GetRect().Intersects(other->GetRect()) && !w->GetRect().Contains(other->GetRect()))
                    problems->push_back((describe(other) + wxT(" sticks out of ") + describe(w)).ToStdString());
        }
        // Goes down into shown panels only, where rectangles and room are counted afresh from that
        // panel's corner.
        if (dynamic_cast<wxPanel*>(w)) check_layout(frame, w, problems);
    }
}

// Checks the window in its present state and saves a picture of it. Problems are collected and
// then reported with ADD_FAILURE, which does not end the function, so one run names them all and
// the picture is saved even when the layout is wrong.
void expect_finished(DORVAX_PellittFrm* frame, const char* picture)
{
    // Gives the window time to handle pending layout and paint events before it is measured and
    // photographed.
    gui_test::pump_for(0.2);
    std::vector<std::string> problems;
    check_layout(frame, frame->MainPanel, &problems);
    for (const std::string& p : problems) ADD_FAILURE() << picture << ": " << p;
    gui_test::save_screenshot(frame, gui_test::screenshot_dir() + wxT("/") + picture);
}

}   // namespace

TEST_F(FrameTest, ControlsHaveTheirIdsNamesAndFirstTexts)
{
    EXPECT_EQ(wxT("oVq User Software v2.2.4"), frame->GetTitle());
    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    for (const named_control& c : controls) {
        // The search goes through all descendants of the frame, hidden ones included, so controls
        // inside the panels are found by id alone. A missing one ends the test, because the window
        // is used right after.
        wxWindow* w = frame->FindWindow(c.id);
        ASSERT_NE(nullptr, w) << c.id;
        if (c.name) {
            EXPECT_EQ(wxString::FromAscii(c.name), w->GetName()) << c.id;
        }
        if (c.label) {
            EXPECT_EQ(wxString::FromUTF8(c.label), first_text(w)) << c.id;
        }
    }
    // Sliders: vertical, maximum at the top.
    struct range {
        wxSlider* slider;
        int minimum, maximum;
    } ranges[] = {
        {frame->MicLevel, 0, 60}, {frame->LineLevel, -15, 30}, {frame->HPLevel, -68, 0}, {frame->LineOutLevel, -68, 0}};
    for (const range& r : ranges) {
        EXPECT_EQ(r.minimum, r.slider->GetMin()) << r.slider->GetName();
        EXPECT_EQ(r.maximum, r.slider->GetMax()) << r.slider->GetName();
        EXPECT_TRUE(r.slider->HasFlag(wxSL_VERTICAL) && r.slider->HasFlag(wxSL_INVERSE)) << r.slider->GetName();
    }
    EXPECT_EQ((std::vector<wxString>{"Headphone", "Lineout", "Lineout (balanced)"}),
              (std::vector<wxString>{frame->output_chooser->GetString(0), frame->output_chooser->GetString(1),
                                     frame->output_chooser->GetString(2)}));
    EXPECT_TRUE(frame->mic_label->HasFlag(wxTE_READONLY));
    EXPECT_TRUE(frame->preset_name->HasFlag(wxTE_READONLY));
    EXPECT_FALSE(frame->prefix_name->HasFlag(wxTE_READONLY));
    // OVER has its text from the start, as the table above requires, but stays hidden.
    EXPECT_FALSE(frame->FindWindow(F::ID_OVER_TEXT)->IsShown());
    EXPECT_FALSE(frame->MeterPlaceholder->IsShown());
    EXPECT_FALSE(frame->ConnectButton->GetValue());
    // Before a device is connected nothing can be changed.
    for (wxWindow* w : {static_cast<wxWindow*>(frame->MetaDataBtn), static_cast<wxWindow*>(frame->SetDateTimeButton),
                        static_cast<wxWindow*>(frame->pm_prefered_power_source_second)})
        EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    // All the preset buttons, DEFAULT at index 0 among them, are disabled until a device is
    // connected.
    for (int p = 0; p < NUM_PRESETS; ++p) EXPECT_FALSE(frame->BTN_PRESET[p]->IsEnabled()) << p;
    for (wxWindow* w : frame->check_box_list) EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    for (wxWindow* w : frame->choice_list) EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    for (wxWindow* w : frame->slider_list) EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    for (wxWindow* w : frame->text_ctrl_list) EXPECT_FALSE(w->IsEnabled()) << w->GetName();
    // The loops above see only what the lists hold, so a control left out of its list would go
    // unnoticed there. The fixed sum catches that: whoever adds or removes a setting's control
    // must change the 17.
    EXPECT_EQ(17u, frame->check_box_list.size() + frame->choice_list.size() + frame->slider_list.size() +
                       frame->text_ctrl_list.size());
}

TEST_F(FrameTest, TheWindowIsShownWithItsMenuBar)
{
    // Part of the window from the start: a menu bar attached once the window
    // is on the screen would push every control down by its height.
    ASSERT_TRUE(frame->IsShown());
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(1u, bar->GetMenuCount());
    // GetMenuLabelText() leaves out mnemonics and accelerators, so plain words are compared;
    // GetItemLabelText() below does the same for the items.
    EXPECT_EQ(wxT("Help"), bar->GetMenuLabelText(0));
    wxMenu* help = bar->GetMenu(0);
    ASSERT_EQ(2u, help->GetMenuItemCount());
    wxMenuItem* item = help->FindItemByPosition(0);
    EXPECT_EQ(DORVAX_PellittFrm::ID_MNU_HELP, item->GetId());
    EXPECT_EQ(wxT("oVq user help"), item->GetItemLabelText());
    EXPECT_EQ(wxEmptyString, item->GetHelp());
    wxMenuItem* about = help->FindItemByPosition(1);
    EXPECT_EQ(DORVAX_PellittFrm::ID_MNU_ABOUT, about->GetId());
    EXPECT_EQ(wxT("About"), about->GetItemLabelText());
    // The window was fitted with the menu bar: the controls have all their room below it.
    EXPECT_EQ(frame->MainPanel->GetBestSize(), frame->GetClientSize());
}

TEST_F(FrameTest, GroupsStandWhereTheUserLooksForThem)
{
    // Screen coordinates, so that the comparison holds whichever parent each panel has.
    const wxRect status = frame->StatusPanel->GetScreenRect();
    const wxRect preset = frame->PresetPanel->GetScreenRect();
    const wxRect connection = frame->ConnectionPanel->GetScreenRect();
    const wxRect level = frame->LevelPanel->GetScreenRect();
    // Status top left, preset profile below it; connection top right, level settings below it.
    EXPECT_EQ(status.x, preset.x);
    // GetBottom() is the last row inside the panel, so the strict comparison lets the next panel
    // begin on the very next row but not share one.
    EXPECT_LT(status.GetBottom(), preset.y);
    EXPECT_EQ(connection.x, level.x);
    EXPECT_LT(connection.GetBottom(), level.y);
    EXPECT_LT(status.GetRight(), connection.x);
    EXPECT_EQ(status.y, connection.y);
    // The two columns must end on the same row although their panels differ in height.
    EXPECT_EQ(preset.GetBottom(), level.GetBottom());
}

TEST_F(FrameTest, ScaleLabelsStandLevelWithTheirMarks)
{
    const int meter_top = frame->LevelMeter->GetPosition().y;
    const int meter_left = frame->LevelMeter->GetPosition().x;
    // The placeholder is hidden but still fixes the meter's place: the meter stands 3 pixels in
    // from its left and top edges.
    EXPECT_EQ(frame->MeterPlaceholder->GetPosition() + wxPoint(3, 3), frame->LevelMeter->GetPosition());
    EXPECT_EQ(wxSize(22, 331), frame->LevelMeter->GetSize());
    for (const scale_mark& m : scale) {
        SCOPED_TRACE(m.name);
        auto* label = dynamic_cast<wxStaticText*>(gui_test::find_named(wxString::FromAscii(m.name), frame));
        ASSERT_NE(nullptr, label);
        // Label and meter positions can be compared directly only while both are counted from the
        // same parent.
        ASSERT_EQ(frame->LevelMeter->GetParent(), label->GetParent());
        const wxRect r = label->GetRect();
        // getScaleOffset() counts from the top of the meter, so the meter's own position is added
        // to get a row of the shared parent.
        const int mark = meter_top + frame->LevelMeter->getScaleOffset(m.level);
        // Divided by 2.0 to keep the half pixel: a label at y 10 with height 15 has its middle at
        // 17.5, and a mark on row 17 or 18 passes.
        EXPECT_NEAR(mark, r.y + r.height / 2.0, 1.0);
        EXPECT_LT(r.GetRight(), meter_left) << "left of the meter";
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.GetBottom(), label->GetParent()->GetClientSize().GetHeight());
    }
}

TEST_F(FrameTest, NothingIsCutOrCoveredDisconnectedAndConnected)
{
    // The disconnected state comes first, while the labels still hold the texts they were built
    // with.
    expect_finished(frame, "pellitt_disconnected.png");
    // The longest figures each label shows.
    connect(device_options(), [](device& d) {
        d.write("/dorvax/mics/current_mic", "n\n");
        d.write("/tmp/power_accu", "100\n");
        d.write("/tmp/power_batt", "100\n");
    });
    // Lets the window's timers run for a while after connecting, before the labels are filled by
    // hand below.
    gui_test::pump_for(1.3);
    // These texts are put straight into the labels, so the test needs no device that reports them;
    // expect_finished() then measures the labels with them.
    frame->MemoryFreeText->SetLabel(wxT("65535 of 65535 MB free"));
    frame->RecordTimeLeft->SetLabel(wxT("999h59m"));
    frame->HPLevelText->SetLabel(wxT("-Inf dB"));
    frame->LineOutLevelText->SetLabel(wxT("-Inf dBu"));
    frame->MicTypeLabel->SetLabel(wxT("PREMIUM"));
    expect_finished(frame, "pellitt_connected.png");
    // Each device is dropped before the next is started; drop_device() waits until the window
    // lists none, so the next one is found afresh.
    drop_device();

    // A device without an internal battery and without a head.
    device_options type_one;
    // The hardware type is handed to the simulator when it starts, so it has to be set before
    // connect(), unlike the files, which are written between start and connecting.
    type_one.hw_type = "1";
    connect(type_one, [](device& d) { d.write("/dorvax/mics/current_mic", "r\n"); });
    gui_test::pump_for(0.3);
    // Makes sure the wanted state was reached; otherwise the layout of an ordinary window would be
    // checked under this picture's name.
    ASSERT_TRUE(frame->NoBatteryBitmap->IsShown());
    expect_finished(frame, "pellitt_no_internal_battery.png");
    drop_device();

    connect(device_options(), [](device& d) { d.write("/dorvax/mics/current_mic", "a\n"); });
    gui_test::pump_for(0.3);
    // The notice now lies over the head's picture, the one overlap of unlike controls that
    // laid_over() permits.
    ASSERT_TRUE(frame->NoMicText->IsShown());
    expect_finished(frame, "pellitt_no_head.png");
}

// GTK looks for the widget under the pointer (whose tooltip it shows) among a
// panel's children in the order they were made: a group box made before the
// controls it frames is found first, and the reason on a disabled control
// inside it never shows. Each control that can say why comes before its
// panel's box.
TEST_F(FrameTest, GroupBoxesLeaveTheTooltipsToTheControlsInside)
{
    std::vector<wxWindow*> controls = {frame->MetaDataBtn, frame->SetDateTimeButton, frame->ConnectButton};
    // A setting without a control in the mapping has a null pointer there and is passed over.
    for (int s = 0; s < NUM_SETTINGS; ++s)
        if (wxWindow* c = static_cast<wxWindow*>(settings_mapping[s].control)) controls.push_back(c);
    for (const T_PRESET_BTN& b : frame->preset_button_list) controls.push_back(b.button);
    for (wxWindow* control : controls) {
        ASSERT_NE(nullptr, control);
        const wxWindowList& siblings = control->GetParent()->GetChildren();
        // Positions in the parent's child list, which is in order of creation. For a button, a
        // slider and then the box, the button gets 0 and the box 2, which passes; box first gives
        // 1 and 0 and fails.
        int at = -1, box = -1, i = 0;
        for (wxWindow* w : siblings) {
            if (w == control) at = i;
            if (dynamic_cast<wxStaticBox*>(w)) box = i;
            ++i;
        }
        // Checked before the order, since with no box at all the comparison below would fail with
        // a misleading message.
        ASSERT_NE(-1, box) << control->GetName() << " sits in no group box";
        EXPECT_LT(at, box) << control->GetName() << " comes after its group box";
    }
}

TEST_F(FrameTest, ReadOnlyFieldsLookAndBehaveReadOnly)
{
    connect(device_options(), [](device& d) { d.set_setting(1, "preset_name", "Interviews"); });
    // With the timers stopped, no tick changes the fields while they are being compared.
    stop_timers();
    for (wxTextCtrl* field : {frame->mic_label, frame->preset_name}) {
        SCOPED_TRACE(field->GetName().utf8_str().data());
        EXPECT_TRUE(looks_read_only(field));
        EXPECT_FALSE(field->IsEditable());
    }
    EXPECT_FALSE(looks_read_only(frame->prefix_name));
    // On screen a read-only field is filled with the window's colour, an
    // editable one is not.
    gui_test::pump_events();
    // Reads one pixel from the real screen, 5 pixels in from the field's left edge at half its
    // height. The field must be painted by then, which is why events are pumped first.
    const auto inside = [](wxTextCtrl* field) {
        wxScreenDC screen;
        const wxRect r = field->GetScreenRect();
        wxColour c;
        screen.GetPixel(r.x + 5, r.y + r.height / 2, &c);
        return c;
    };
    EXPECT_EQ(inside(frame->mic_label), inside(frame->preset_name));
    // Without this, the equality above would also hold if all fields were drawn alike.
    EXPECT_NE(inside(frame->mic_label), inside(frame->prefix_name));
}

TEST_F(FrameTest, EveryControlHasTheNameAScreenReaderAnnounces)
{
    // Each control by its caption; the rest (buttons, boxes) by their own labels.
    const struct {
        // The expected names are the captions on one line: "  HP\nLevel" is announced as "HP
        // Level" and "Lineout\n  Level" as "Lineout Level", without the spaces and line breaks
        // that only serve the layout.
        wxWindow* control;
        const char* name;
    } captioned[] = {
        {frame->MicLevel, "Mic Gain"},
        {frame->LineLevel, "Line Gain"},
        {frame->HPLevel, "HP Level"},
        {frame->LineOutLevel, "Lineout Level"},
        {frame->rec_sample_rate, "Sample rate"},
        {frame->prefix_name, "Filename prefix"},
        {frame->mic_label, "Microphone label"},
        {frame->LevelMeter, "Mic Level"},
        {frame->BTN_PRESET[0], "DEFAULT"},
        {frame->ConnectButton, "Connect to device"},
        {frame->messaging_chooser, "Enable messaging"},
    };
    for (const auto& c : captioned) EXPECT_EQ(wxString(c.name), accessible_name(c.control)) << c.control->GetName();
    // No control goes without a name (labels, pictures and group boxes are not controls).
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        // The generic bitmap control does not derive from wxStaticBitmap, so it needs a test of
        // its own beside the native one.
        const bool control = dynamic_cast<wxControl*>(w) && !dynamic_cast<wxStaticText*>(w) &&
                             !dynamic_cast<wxStaticBitmap*>(w) && !dynamic_cast<wxGenericStaticBitmap*>(w) &&
                             !dynamic_cast<wxStaticBox*>(w);
        if (control) {
            EXPECT_NE(wxT(""), accessible_name(w)) << w->GetName() << " " << w->GetId();
        }
        // Children are visited whether shown or not, so a control that appears only later must
        // have its name already. The lambda calls itself, which is why it is held in a
        // std::function.
        for (wxWindow* child : w->GetChildren()) visit(child);
    };
    visit(frame);
}
