// Program entry of Pellitt: the toolkit's entry point creates the one
// DORVAX_PellittFrmApp and runs its event loop; no command-line option is read.
#include "DORVAX_PellittApp.h"

#include "DORVAX_PellittFrm.h"

wxIMPLEMENT_APP(DORVAX_PellittFrmApp);

bool DORVAX_PellittFrmApp::OnInit()
{
    // Caption, system menu, minimise and close box; neither resize border nor maximise box.
    frame_ = new DORVAX_PellittFrm(nullptr, 1, wxT("DORVAX User Settings"), wxDefaultPosition, wxDefaultSize,
                                   wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    attach_help_menu(frame_);
    SetTopWindow(frame_);
    frame_->Show();
    return true;
}

int DORVAX_PellittFrmApp::OnExit()
{
    return 0;
}
