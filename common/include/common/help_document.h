// The help document of both programs and how it is opened.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

// Where the help document may lie, best first, for the running executable:
//  1. "../share/ovq/Doc/index.htm" from the executable's folder (an installed
//     tree: PREFIX/bin/Varnock, PREFIX/share/ovq/Doc/index.htm);
//  2. "Doc/index.htm" three folders above the executable's folder (beside
//     the application bundle on the desktop platforms that have one);
//  3. only for a program inside the build tree it was built in: the "Doc"
//     folder of its source tree.
std::vector<wxString> help_document_candidates(const wxString& executable_path);
// The first candidate that exists; the first candidate when none does.
wxString help_document_path(const wxString& executable_path);

// Opens the document for the running executable, at the section whose
// anchor is `section` (empty: at its top). A missing document is the
// browser's business: no message of our own.
void open_help_document(const wxString& section = wxString());

// The user program's section of the document.
extern const wxChar HELP_SECTION_USER_PROGRAM[];   // "pellitt"

// How the help document is opened: the desktop's default browser unless a
// test installs its own opener (nullptr restores the browser). The opener
// gets the document's path, followed by "#" and the section when there is one.
using help_opener = std::function<bool(const wxString& path)>;
void set_help_opener(help_opener opener);
