// Program entry of Pellitt: the toolkit's entry point creates the one
// DORVAX_PellittFrmApp and runs its event loop. The command line takes the
// toolkit's own options and --trace FILE (common/trace_option.h).
#include "DORVAX_PellittApp.h"

#include <wx/cmdline.h>

#include "DORVAX_PellittFrm.h"
#include "common/trace_option.h"

wxIMPLEMENT_APP(DORVAX_PellittFrmApp);

void DORVAX_PellittFrmApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    add_trace_option(parser);
}

bool DORVAX_PellittFrmApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser)) return false;
    start_trace_from_command_line(parser, "Pellitt");
    return true;
}

bool DORVAX_PellittFrmApp::OnInit()
{
    if (!wxApp::OnInit()) return false;   // parses the command line
    // Caption, system menu, minimise and close box; neither resize border nor maximise box.
    frame_ = new DORVAX_PellittFrm(nullptr, 1, wxT("DORVAX User Settings"), wxDefaultPosition, wxDefaultSize,
                                   wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    SetTopWindow(frame_);
    frame_->Show();
    return true;
}

int DORVAX_PellittFrmApp::OnExit()
{
    stop_trace();
    return 0;
}
