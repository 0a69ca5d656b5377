// The message boxes as the user sees them: each error, warning, information
// and question box shows its icon, and its buttons give their answers.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>

#include "common/ui_prompts.h"
#include "gui_test.h"

namespace {

// The icon the box shows, if any.
wxStaticBitmap* icon_of(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
            if (picture->IsShown() && picture->GetBitmap().IsOk()) return picture;
        if (wxStaticBitmap* inner = icon_of(child)) return inner;
    }
    return nullptr;
}

}   // namespace

TEST(MessageBox, EveryStyleShowsItsIconAndButtonsGiveTheirAnswers)
{
    const struct {
        const char* what;
        long style;
        int button;   // clicked
        int answer;
    } cases[] = {
        {"error", wxOK | wxICON_ERROR, wxID_OK, wxOK},
        {"warning", wxOK | wxICON_WARNING, wxID_OK, wxOK},
        {"information", wxOK | wxICON_INFORMATION, wxID_OK, wxOK},
        {"question, yes", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, wxID_YES, wxYES},
        {"question, no", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, wxID_NO, wxNO},
    };
    // The real boxes, not the test's answers.
    set_ui_prompt_answerer(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool icon = false;
        gui_test::queue_dialog_action([&](wxDialog* box) {
            icon = icon_of(box) != nullptr;
            if (auto* button = dynamic_cast<wxButton*>(box->FindWindow(c.button))) gui_test::click(button);
        });
        const int answer = ovq_message_box(wxT("Connection to device lost"), wxT("Communication error"), c.style,
                                           nullptr);
        EXPECT_TRUE(icon);
        EXPECT_EQ(c.answer, answer);
    }
    set_ui_prompt_answerer(&gui_test::prompts());
}
