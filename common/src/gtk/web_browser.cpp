#include "../web_browser.h"

#include <wx/utils.h>

// xdg-open hands a file: URL with its section to the browser as it is.
bool open_url_in_browser(const wxString& url)
{
    return wxLaunchDefaultBrowser(url);
}
