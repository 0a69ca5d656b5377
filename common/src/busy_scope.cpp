#include "common/busy_scope.h"

#include <wx/utils.h>

#include "toolkit_pass.h"

namespace {
int scopes_held = 0;
}   // namespace

void discard_queued_input()
{
    accepted_input_only filter(nullptr);
    toolkit_pass(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

busy_scope::busy_scope(wxWindow* kept) : disabled_(new wxWindowDisabler(kept))
{
    ++scopes_held;
}

busy_scope::~busy_scope()
{
    discard_queued_input();
    disabled_.reset();
    --scopes_held;
}

bool busy_scope::held()
{
    return scopes_held > 0;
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
