#include "common/help_document.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <initializer_list>

namespace {

help_opener installed_opener;

bool open_in_browser(const wxString& path, const wxString& section)
{
    wxString url = wxFileName::FileNameToURL(wxFileName(path));
    if (!section.empty()) url += wxT("#") + section;
    return wxLaunchDefaultBrowser(url);
}

// The Doc folder of the source tree, as it was when the program was built.
wxString source_tree_doc()
{
    wxFileName here(wxString::FromUTF8(__FILE__));
    if (!here.IsAbsolute()) return wxString();
    wxFileName doc(here.GetPath(), wxT("index.htm"));   // common/src
    doc.RemoveLastDir();
    doc.RemoveLastDir();
    doc.AppendDir(wxT("Doc"));
    return doc.GetFullPath();
}

// index.htm in the folder Doc reached from the executable's folder through `dirs`.
wxString doc_below(const wxString& executable_path, std::initializer_list<const wxChar*> dirs)
{
    wxFileName doc(executable_path);
    doc.SetFullName(wxT("index.htm"));
    for (const wxChar* dir : dirs) doc.AppendDir(dir);
    doc.AppendDir(wxT("Doc"));
    doc.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return doc.GetFullPath();
}

}   // namespace

std::vector<wxString> help_document_candidates(const wxString& executable_path)
{
    std::vector<wxString> candidates;
    candidates.push_back(doc_below(executable_path, {wxT(".."), wxT(".."), wxT("..")}));
    candidates.push_back(doc_below(executable_path, {wxT(".."), wxT("share"), wxT("ovq")}));
    const wxString source = source_tree_doc();
    if (!source.empty()) candidates.push_back(source);
    return candidates;
}

wxString help_document_path(const wxString& executable_path)
{
    const std::vector<wxString> candidates = help_document_candidates(executable_path);
    for (const wxString& candidate : candidates)
        if (wxFileExists(candidate)) return candidate;
    return candidates.front();
}

const wxChar HELP_SECTION_USER_PROGRAM[] = wxT("pellitt");

void open_help_document(const wxString& section)
{
    const wxString path = help_document_path(wxStandardPaths::Get().GetExecutablePath());
    if (installed_opener)
        installed_opener(section.empty() ? path : path + wxT("#") + section);
    else
        open_in_browser(path, section);
}

void set_help_opener(help_opener opener)
{
    installed_opener = std::move(opener);
}
