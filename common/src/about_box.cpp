/*
 * Composes and shows the About message, and separately reads the device's firmware text from two
 * files over the link. The box takes that text as a parameter, so showing it sends nothing to the
 * device.
 */
#include "common/about_box.h"

#include <wx/window.h>

#include <cstring>

#include "common/program_version.h"
#include "common/ui_prompts.h"
#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"
#include "serial-link/transactions.h"

const wxChar ABOUT_CAPTION[] = wxT("About");

wxString about_text(const wxString& product, const wxString& firmware)
{
    wxString text = wxString::Format(wxT("%s\n\nVersion: %s"), product, wxT(OVQ_PROGRAM_VERSION));
    // An empty firmware string leaves the whole line out.
    if (!firmware.empty()) text += wxT("\nDevice firmware: ") + firmware;
    return text;
}

wxString device_firmware_text()
{
    wxString parts[2];
    const char* const files[2] = {DORVAX_FIRMWARE_VERSION, DORVAX_FW_VERSION};
    for (int i = 0; i < 2; ++i) {
        T_COMMAND reply;
        // The device does not answer: no second wait.
        if (!device_ask_file(files[i], &reply)) break;
        // A refusal or a reply that is not text leaves this part empty, and the next file is still
        // asked.
        if (reply.code != CMD_ACK || !reply.is_text) continue;
        char text[RECORD_PAYLOAD_SIZE];
        // The length stops one short of the buffer, leaving room for the terminator even when the
        // payload has none.
        const size_t n = strnlen(reply.payload, RECORD_PAYLOAD_SIZE - 1);
        memcpy(text, reply.payload, n);
        text[n] = '\0';
        parts[i] = wxString::FromAscii(text).Trim(true).Trim(false);
    }
    if (parts[0].empty()) return parts[1];
    if (parts[1].empty()) return parts[0];
    return parts[0] + wxT(" - ") + parts[1];
}

void show_about_box(wxWindow* parent, const wxString& product, const wxString& firmware)
{
    ovq_message_box(about_text(product, firmware), ABOUT_CAPTION, wxOK | wxICON_INFORMATION | wxCENTRE, parent);
}
