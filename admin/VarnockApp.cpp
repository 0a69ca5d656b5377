// Program entry of Varnock: the toolkit's entry point creates the one
// VarnockFrmApp and runs its event loop; no command-line option is read.
#include "VarnockApp.h"

#include "VarnockFrm.h"

wxIMPLEMENT_APP(VarnockFrmApp);

bool VarnockFrmApp::OnInit()
{
    // GTK has no application menu: the "About" item (1036) and the "Help"
    // menu stay where the menu bar puts them.
    frame_ = new VarnockFrm(nullptr, 1, wxT("oVQ Administration Software"), wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    frame_->Show();
    return true;
}

int VarnockFrmApp::OnExit()
{
    return 0;
}
