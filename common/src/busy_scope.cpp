/*
 * Keeps input away from windows while work runs, and lets chosen events through in single passes
 * under a filter.
 */
#include "common/busy_scope.h"

#include <wx/utils.h>

#include "toolkit_pass.h"

void discard_queued_input()
{
    accepted_input_only filter(nullptr);
    toolkit_pass(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

busy_scope::busy_scope(wxWindow* kept) : disabled_(new wxWindowDisabler(kept)) {}

busy_scope::~busy_scope()
{
    // Input is discarded while the windows are still disabled; afterwards it could reach them.
    discard_queued_input();
    disabled_.reset();
}

void handle_input_of(wxWindow* accepted)
{
    accepted_input_only filter(accepted);
    toolkit_pass(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

void draw_pending()
{
    accepted_input_only filter(nullptr);
    toolkit_pass(wxEVT_CATEGORY_UI);
}
