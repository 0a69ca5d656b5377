// The application object of the user program.
#pragma once

#include <wx/app.h>

#include "common/input_guard.h"

class DORVAX_PellittFrm;

class DORVAX_PellittFrmApp : public input_guarded_app {
public:
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnInit() override;
    int OnExit() override;

private:
    DORVAX_PellittFrm* frame_ = nullptr;   // owned by the window hierarchy once created
};
