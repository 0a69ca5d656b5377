// Program entry of Varnock: the toolkit's entry point creates the one
// VarnockFrmApp and runs its event loop. The command line takes the
// toolkit's own options, --trace FILE (common/trace_option.h) and a settings
// file, which the window loads as "Load settings from computer" does (a file
// manager opens .oVq files this way).
#include "VarnockApp.h"

#include <wx/cmdline.h>

#include "VarnockFrm.h"
#include "common/trace_option.h"

wxIMPLEMENT_APP(VarnockFrmApp);

void VarnockFrmApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    add_trace_option(parser);
    parser.AddParam("a settings file (.oVq) to load into the window", wxCMD_LINE_VAL_STRING,
                    wxCMD_LINE_PARAM_OPTIONAL);
}

bool VarnockFrmApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser)) return false;
    start_trace_from_command_line(parser, "Varnock");
    if (parser.GetParamCount() > 0) settings_file_ = parser.GetParam(0);
    return true;
}

bool VarnockFrmApp::OnInit()
{
    if (!wxApp::OnInit()) return false;   // parses the command line
    // GTK has no application menu: the "About" item (1036) and the "Help"
    // menu stay where the menu bar puts them.
    frame_ = new VarnockFrm(nullptr, 1, wxT("oVQ Administration Software"), wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    frame_->Show();
    // Loaded once the event loop runs: its messages and report need the shown window.
    if (!settings_file_.empty()) {
        VarnockFrm* frame = frame_;
        const wxString file = settings_file_;
        frame->CallAfter([frame, file] { frame->OpenSettingsFile(file); });
    }
    return true;
}

int VarnockFrmApp::OnExit()
{
    stop_trace();
    return 0;
}
