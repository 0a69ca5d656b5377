/*
 * Finds the help page on disk and opens it, optionally at a section. Candidate paths are derived
 * from the executable's location and tried in order; the chosen one goes to an installed opener if
 * there is one, otherwise to the browser as a URL.
 */
#include "common/help_document.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <initializer_list>

#include "web_browser.h"

namespace {

// Empty until set_help_opener is called, which means the browser is used.
help_opener installed_opener;

bool open_in_browser(const wxString& path, const wxString& section)
{
    wxString url = wxFileName::FileNameToURL(wxFileName(path));
    // Added after the conversion to a URL, so that the # stays a section mark and is not escaped
    // as part of the file name.
    if (!section.empty()) url += wxT("#") + section;
    return open_url_in_browser(url);
}

// The Doc folder of the source tree, for a program that runs inside the build
// tree it was built in (OVQ_BUILD_TREE, OVQ_SOURCE_TREE: set by the build);
// empty for any other, an installed program above all.
wxString source_tree_doc(const wxString& executable_path)
{
    wxFileName build_tree = wxFileName::DirName(wxString::FromUTF8(OVQ_BUILD_TREE));
    build_tree.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName executable(executable_path);
    executable.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // Both paths end in a separator here, so a build tree /a/build does not match a program in
    // /a/build2.
    if (!executable.GetPath(wxPATH_GET_SEPARATOR).StartsWith(build_tree.GetPath(wxPATH_GET_SEPARATOR)))
        return wxString();
    wxFileName doc(wxFileName::DirName(wxString::FromUTF8(OVQ_SOURCE_TREE)));
    doc.AppendDir(wxT("Doc"));
    doc.SetFullName(wxT("index.htm"));
    return doc.GetFullPath();
}

// index.htm in the folder Doc reached from the executable's folder through `dirs`.
wxString doc_below(const wxString& executable_path, std::initializer_list<const wxChar*> dirs)
{
    wxFileName doc(executable_path);
    // The page's name replaces the executable's, then the folders are appended and the dots
    // resolved: /usr/bin/x with "..", "share", "ovq" becomes /usr/share/ovq/Doc/index.htm.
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
    candidates.push_back(doc_below(executable_path, {wxT(".."), wxT("share"), wxT("ovq")}));
    candidates.push_back(doc_below(executable_path, {wxT(".."), wxT(".."), wxT("..")}));
    const wxString source = source_tree_doc(executable_path);
    if (!source.empty()) candidates.push_back(source);
    return candidates;
}

wxString help_document_path(const wxString& executable_path)
{
    const std::vector<wxString> candidates = help_document_candidates(executable_path);
    for (const wxString& candidate : candidates)
        if (wxFileExists(candidate)) return candidate;
    // With no page on disk the first candidate is still returned; the list has at least two
    // entries, so front() is valid.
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
