// Opening a web address in the desktop's default browser; one definition
// per platform in gtk/ and msw/, used by help_document.cpp.
#pragma once

#include <wx/string.h>

// Opens `url` (a file: URL may carry a "#section") in the default browser.
// False when no browser could be started.
bool open_url_in_browser(const wxString& url);
