// The About box of both programs: the product, its version and, while a
// device is connected, the device's firmware.
#pragma once

#include <wx/string.h>

class wxWindow;

// "PRODUCT\n\nVersion: 2.2.4", and when `firmware` is not empty a further
// line "Device firmware: FIRMWARE".
wxString about_text(const wxString& product, const wxString& firmware);

// The connected device's firmware as its information files give it:
// "firmware_version - fw_version", or only the one that was read; empty
// when neither came (a silent device is waited for once: the second file is
// not asked for after the first went unanswered).
wxString device_firmware_text();

// Shows the About box: caption "About", the text, an OK button.
void show_about_box(wxWindow* parent, const wxString& product, const wxString& firmware);

extern const wxChar ABOUT_CAPTION[];   // "About"
