// The protocol guard report as the settings model shows it after a load.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

#include "common/FontProvider.h"
#include "common/ProtocolGuardDlg.h"
#include "common/TheParent.h"
#include "gui_test.h"
#include "settings/dorvax_settings.h"
#include "settings/report_presenter.h"
#include "settings/validation.h"

namespace {

class ProtocolGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_settings_mapping();
        frame_ = new wxFrame(nullptr, wxID_ANY, "main window");
        frame_->Show();
        // The report dialog takes its parent from this global, so it is set before a test can
        // cause a report.
        TheParent = frame_;
        install_protocol_guard();
    }
    void TearDown() override
    {
        // The presenter and the global parent are cleared before the frame goes, so nothing can
        // open a dialog on a destroyed window. Destroy only schedules the deletion of a top-level
        // window; pumping the events carries it out before the next test.
        set_report_presenter(nullptr);
        TheParent = nullptr;
        frame_->Destroy();
        gui_test::pump_events();
    }
    static void load(int setting, int preset, const char* value)
    {
        // Passes a writable copy of the literal. strncpy adds no zero when the value fills its 63
        // bytes, so the last byte is set by hand.
        char text[64];
        strncpy(text, value, sizeof text - 1);
        text[sizeof text - 1] = '\0';
        write_setting_value(setting, preset, text);
    }
    wxFrame* frame_ = nullptr;
};

TEST_F(ProtocolGuard, ReportOfALoadIsShownParentedToTheMainWindowAndOkClosesIt)
{
    // Filled in while the dialog is open and checked afterwards, because the dialog destroys
    // itself once it is left.
    struct seen_t {
        wxString title, explanation, listing;
        wxWindow* parent = nullptr;
        bool listing_read_only = false;
    } seen;
    gui_test::queue_dialog_action([&](wxDialog* dialog) {
        seen.title = dialog->GetTitle();
        seen.parent = dialog->GetParent();
        auto* label = dynamic_cast<wxStaticText*>(dialog->FindWindow(ProtocolGuardDlg::ID_WXSTATICTEXT1));
        auto* memo = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(ProtocolGuardDlg::ID_WXMEMO1));
        ASSERT_TRUE(label && memo);
        seen.explanation = label->GetLabel();
        seen.listing = memo->GetValue();
        seen.listing_read_only = !memo->IsEditable();
        gui_test::save_screenshot(dialog, gui_test::screenshot_dir() + "/protocol_guard.png");
        gui_test::click(dialog->FindWindow(ProtocolGuardDlg::ID_WXBUTTON1));
    });

    // The two loads only collect replacements; the report appears in write_setting_done, which
    // blocks until the queued action clicks OK. Both values are invalid: "75" is refused where
    // "60" passes in the test without replacements, and "Marker" differs from the valid "marker"
    // only in its capital.
    write_setting_init("loading from device");
    load(rec_mic_level, 2, "75");
    load(rec_break_mode, 3, "Marker");
    write_setting_done();

    ASSERT_EQ(1u, gui_test::shown_dialogs().size());
    EXPECT_EQ("ProtocolGuardDlg", gui_test::shown_dialogs()[0].class_name);
    EXPECT_EQ("oVq protocol guard", seen.title);
    EXPECT_EQ(frame_, seen.parent);
    // The label is wrapped to fit; the words are the same.
    wxString explanation = seen.explanation;
    // Wrapping adds line breaks at places that depend on the font, and the text has breaks of its
    // own. Turning them all into spaces on both sides leaves only the words to compare.
    explanation.Replace("\n", " ");
    wxString expected = ProtocolGuardDlg::ExplanationFor("loading from device");
    expected.Replace("\n", " ");
    EXPECT_EQ(expected, explanation);
    EXPECT_EQ(
        "The protocol guard has detected invalid parameter values while loading from device.\n"
        "This may happen from a version update or a setting corruption.\n"
        "The invalid values have been exchanged, please check the listing below for details.",
        ProtocolGuardDlg::ExplanationFor("loading from device"));
    // The listing is the same global text that the load built up, which still holds it after the
    // dialog has closed.
    EXPECT_EQ(wxString(wxStrErrList), seen.listing);
    EXPECT_NE(wxNOT_FOUND, seen.listing.Find("parameter: \"rec_mic_level\" preset: #2 invalid_value: \"75\""));
    EXPECT_NE(wxNOT_FOUND, seen.listing.Find("parameter: \"rec_break_mode\" preset: #3"));
    EXPECT_TRUE(seen.listing_read_only);

    // The dialog destroys itself once it is left.
    EXPECT_TRUE(gui_test::wait_until([]() { return gui_test::find_named("ProtocolGuardDlg") == nullptr; }, 5));
}

TEST_F(ProtocolGuard, BoomReturnsZeroForOkAndTheDialogIsGoneAfterClosingByTheWindow)
{
    gui_test::queue_dialog_action(
        [](wxDialog* dialog) { gui_test::click(dialog->FindWindow(ProtocolGuardDlg::ID_WXBUTTON1)); });
    // Made with new and never deleted here: the dialog frees itself after Boom, so it must not be
    // a local object.
    EXPECT_EQ(0, (new ProtocolGuardDlg(frame_))->Boom("loading from file", "    line\n"));

    // Leaves the dialog without its button, as the window's own close would. Only its
    // disappearance is checked, not what Boom returns.
    gui_test::queue_dialog_action([](wxDialog* dialog) { dialog->Close(); });
    (new ProtocolGuardDlg(frame_))->Boom("loading from file", "    line\n");
    // The dialog is deleted later from the event loop, so the test has to keep events running
    // until it can no longer be found.
    EXPECT_TRUE(gui_test::wait_until([]() { return gui_test::find_named("ProtocolGuardDlg") == nullptr; }, 5));
}

TEST_F(ProtocolGuard, LoadWithoutReplacementsShowsNothing)
{
    // The same two settings as in the report test, now with values that are valid, so
    // write_setting_done has nothing to show. No dialog action is queued.
    write_setting_init("loading from file");
    load(rec_mic_level, 2, "60");
    load(rec_break_mode, 2, "marker");
    write_setting_done();
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
}

TEST_F(ProtocolGuard, DesignErrorIsAWarningMessageBoxParentedToTheMainWindow)
{
    current_report_presenter()->show_design_error(L"Dear Developer,\nline\n");
    // The box is answered by the test's prompts, which record it instead of showing it, so the
    // call returns at once and the message is read afterwards.
    const auto box = gui_test::prompts().last_message();
    EXPECT_EQ("DESIGN ERROR", box.caption);
    EXPECT_EQ("Dear Developer,\nline\n", box.message);
    // The style is a set of flags, so each one is tested by itself and others may be present.
    EXPECT_TRUE(box.style & wxICON_WARNING);
    EXPECT_TRUE(box.style & wxOK);
}

TEST(FontProviderTest, FontsAreMadeOnceAndHaveTheirFaces)
{
    // Compares pointers: two calls must give the same font object, not merely equal fonts.
    EXPECT_EQ(FontProvider::smallFont(), FontProvider::smallFont());
    EXPECT_TRUE(FontProvider::smallFont()->IsOk());
    EXPECT_EQ(wxFONTWEIGHT_BOLD, FontProvider::smallBoldFont()->GetWeight());
    EXPECT_EQ(FontProvider::smallFont()->GetPointSize(), FontProvider::smallBoldFont()->GetPointSize());
    EXPECT_EQ(16, FontProvider::midFont()->GetPointSize());
    EXPECT_EQ(18, FontProvider::bigFont()->GetPointSize());
    EXPECT_EQ(wxFONTWEIGHT_NORMAL, FontProvider::bigFont()->GetWeight());
}

}   // namespace
