// Local configuration store over wxFileConfig.
#include "common/ovq_cfg.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "serial-link/utils.h"

namespace {

const char* const file_name = "oVq.cfg";
const char* const last_port_key = "/Global/LastCOMPort";
const char* const verify_after_send_key = "/Global/VerifyAfterSend";

// The maker's folder in this user's data area, as the link library finds it
// for the port folder and the backups (UTF-8, as every file name here).
// (wxStandardPaths::GetUserDataDir() gives ~/.program on Linux, which would
// put the file straight into the home folder.)
wxString maker_folder()
{
    return wxString::FromUTF8(maker_data_dir());
}

// The current configuration, created by the framework when none is installed.
wxConfigBase* config()
{
    return wxConfigBase::Get(true);
}

}   // namespace

wxString ovq_cfg_path()
{
    wxFileName dir = wxFileName::DirName(maker_folder());
    if (dir.IsOk() && !dir.DirExists()) {
        // Missing parents are created too, so that a fresh account keeps the
        // setting; failure is not reported (the value then falls back to 0).
        wxFileName::Mkdir(dir.GetPath(), 0777, wxPATH_MKDIR_FULL);
    }
    return wxFileName(dir.GetPath(), file_name).GetFullPath();
}

int ovq_cfg_init()
{
    // A damaged file is not reported (wxFileConfig would log every bad line).
    wxLogNull quiet;
    auto* file_config = new wxFileConfig(wxEmptyString, wxEmptyString, ovq_cfg_path(), wxEmptyString,
                                         wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    delete wxConfigBase::Set(file_config);
    return 0;
}

void ovq_cfg_done()
{
    // Nor is a file that cannot be written.
    wxLogNull quiet;
    delete wxConfigBase::Set(nullptr);
}

int get_default_port()
{
    wxConfigBase* cfg = config();
    if (!cfg) return 0;
    long value = 0;
    if (!cfg->Read(last_port_key, &value)) return 0;
    if (value < 0 || value > 100000) return 0;
    return static_cast<int>(value);
}

void set_default_port(int index)
{
    wxConfigBase* cfg = config();
    if (!cfg) return;
    cfg->Write(last_port_key, static_cast<long>(index));
}

bool get_verify_after_send()
{
    wxConfigBase* cfg = config();
    if (!cfg) return false;
    bool value = false;
    if (!cfg->Read(verify_after_send_key, &value)) return false;
    return value;
}

void set_verify_after_send(bool on)
{
    wxConfigBase* cfg = config();
    if (!cfg) return;
    cfg->Write(verify_after_send_key, on);
}
