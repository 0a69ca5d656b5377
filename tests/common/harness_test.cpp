// The GUI test harness itself: dialogs and prompts are answered and recorded,
// asserts fail the test, helpers find and drive windows.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "common/ui_prompts.h"
#include "gui_test.h"

namespace {

// The counts and indexes below hold only if the record of shown dialogs starts empty for this
// test.
TEST(GuiHarness, ModalDialogsAreAnsweredAndRecorded)
{
    // Nothing queued: the default answer; then queued answers in order.
    EXPECT_EQ(wxCANCEL, wxMessageBox("first", "Caption one", wxOK | wxCANCEL));
    // The answer is queued first because wxMessageBox blocks until its dialog ends. It is queued
    // as a button id, wxID_YES, but wxMessageBox reports it as the flag wxYES.
    gui_test::queue_dialog_answer(wxID_YES);
    EXPECT_EQ(wxYES, wxMessageBox("second", "Caption two", wxYES_NO));

    const auto& shown = gui_test::shown_dialogs();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Caption one", shown[0].title);
    EXPECT_EQ("first", shown[0].message);
    EXPECT_EQ("second", shown[1].message);
}

TEST(GuiHarness, QueuedActionRunsInsideTheShownDialog)
{
    wxDialog dialog(nullptr, wxID_ANY, "Harness dialog");
    auto* ok =
        new wxButton(&dialog, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "harness_ok");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(ok, 0, wxALL, 20);
    dialog.SetSizerAndFit(sizer);

    bool was_on_screen = false;
    // ShowModal returns only once the dialog ends, so the action must be queued beforehand. Its
    // click on the wxID_OK button ends the dialog, and capturing by reference is sound because
    // ShowModal returns while the locals still exist.
    gui_test::queue_dialog_action([&](wxDialog* shown) {
        was_on_screen = shown->IsShownOnScreen();
        EXPECT_TRUE(gui_test::save_screenshot(shown, gui_test::screenshot_dir() + "/harness_dialog.png"));
        gui_test::click(gui_test::find_named("harness_ok", shown));
    });
    EXPECT_EQ(wxID_OK, dialog.ShowModal());
    EXPECT_TRUE(was_on_screen);
    EXPECT_TRUE(wxFileExists(gui_test::screenshot_dir() + "/harness_dialog.png"));
}

TEST(GuiHarness, DialogLeftOpenByTheActionIsClosedAndFails)
{
    wxDialog dialog(nullptr, wxID_ANY, "Left open");
    gui_test::queue_dialog_action([](wxDialog*) {});
    int result = 0;
    // The macro catches the expected failure and passes only if there is exactly one, with this
    // text. The match is case-sensitive, so the title "Left open" alone would not satisfy it.
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "left open");
    EXPECT_EQ(wxID_CANCEL, result);
}

TEST(GuiHarness, WxAssertFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("deliberate"), "deliberate");
}

TEST(GuiHarness, PromptsGetSafeDefaultsOrQueuedAnswersAndAreLogged)
{
    auto& prompts = gui_test::prompts();
    EXPECT_EQ(wxNO, ovq_message_box("Sure?", "Confirm", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, nullptr));
    EXPECT_EQ(wxOK, ovq_message_box("Done", "Info", wxOK, nullptr));
    EXPECT_EQ("", ovq_choose_file(nullptr, "Save", "*.oVq", wxFD_SAVE));
    prompts.queue_message(wxYES);
    prompts.queue_file("/tmp/x.oVq");
    EXPECT_EQ(wxYES, ovq_message_box("Again?", "Confirm", wxYES_NO, nullptr));
    EXPECT_EQ("/tmp/x.oVq", ovq_choose_file(nullptr, "Open", "*.oVq", wxFD_OPEN));

    // Three calls got defaults and two took queued answers, which makes five records; index 2 is
    // the Save chooser.
    ASSERT_EQ(5u, prompts.log().size());
    EXPECT_EQ("Confirm", prompts.log()[0].caption);
    EXPECT_TRUE(prompts.log()[0].style & wxICON_WARNING);
    EXPECT_EQ(gui_test::prompt_record::file_chooser, prompts.log()[2].kind);
    EXPECT_EQ("Again?", prompts.last_message().message);
    EXPECT_EQ(0u, prompts.pending_answers());
    // No real dialog was involved.
    EXPECT_TRUE(gui_test::shown_dialogs().empty());
}

TEST(GuiHarness, WaitUntilSeesEventsDeliveredLater)
{
    bool called = false;
    // CallAfter only queues the lambda, so the flag turns true only if wait_until lets events run.
    wxTheApp->CallAfter([&]() { called = true; });
    EXPECT_TRUE(gui_test::wait_until([&]() { return called; }, 5.0));
    EXPECT_FALSE(gui_test::wait_until([]() { return false; }, 0.05));
}

}   // namespace

namespace {

TEST(GuiHarnessDeathTest, WatchdogEndsAStuckTest)
{
    // The threadsafe style starts the test program afresh for the child instead of just forking a
    // process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit of 1 s is set in the child only. Pumping for 30 s outlasts it, and if nothing
    // ended the child the statement would return and the check would fail.
    EXPECT_DEATH(
        {
            gui_test::set_test_time_limit(1);
            gui_test::pump_for(30);
        },
        "WATCHDOG: test GuiHarnessDeathTest.WatchdogEndsAStuckTest ran longer than 1 s");
}

}   // namespace
