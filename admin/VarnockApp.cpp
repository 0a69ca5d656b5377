// Program entry of Varnock: the toolkit's entry point creates the one
// VarnockFrmApp and runs its event loop. The command line takes the
// toolkit's own options and --trace FILE (common/trace_option.h).
#include "VarnockApp.h"

#include <wx/cmdline.h>

#include "VarnockFrm.h"
#include "common/trace_option.h"

wxIMPLEMENT_APP(VarnockFrmApp);

void VarnockFrmApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    add_trace_option(parser);
}

bool VarnockFrmApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser)) return false;
    start_trace_from_command_line(parser, "Varnock");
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
    return true;
}

int VarnockFrmApp::OnExit()
{
    stop_trace();
    return 0;
}
