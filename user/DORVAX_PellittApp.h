// The application object of the user program.
#pragma once

#include <wx/app.h>

class DORVAX_PellittFrm;

class DORVAX_PellittFrmApp : public wxApp {
public:
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnInit() override;
    int OnExit() override;

private:
    DORVAX_PellittFrm* frame_ = nullptr;   // owned by the window hierarchy once created
};
