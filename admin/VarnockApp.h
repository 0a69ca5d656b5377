// The application object of the administration program.
#pragma once

#include <wx/app.h>

#include "common/input_guard.h"

class VarnockFrm;

class VarnockFrmApp : public input_guarded_app {
public:
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnInit() override;
    int OnExit() override;

private:
    VarnockFrm* frame_ = nullptr;   // owned by the window hierarchy once created
    wxString settings_file_;        // given on the command line, "" for none
};
