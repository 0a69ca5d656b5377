// The device's ports on Windows: the system's COM ports (SetupAPI,
// GUID_DEVINTERFACE_COMPORT) that are USB CDC-ACM ports (hardware id "USB\...",
// driven by the USB serial driver "usbser", as cdc_acm on Linux), sorted by
// port number, then the entries of the port folder named like a port (a test
// publishes "COM1" there; wine maps COM1 to a Linux path). Slots hold the
// system's own port names, and the chooser shows them: COM7 is COM7, as in
// Device Manager, and `ovqctl --port COM7` opens COM7.
#include <windows.h>

#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "port_platform.h"
#include "serial-link/link_diagnostics.h"
#include "serial-link/system_shims.h"
#include "serial-link/utils.h"

#ifndef GUID_DEVINTERFACE_COMPORT
DEFINE_GUID(GUID_DEVINTERFACE_COMPORT, 0x86E0D1E0L, 0x8089, 0x11D0, 0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73);
#endif

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The number of a port name "COM<n>" (any case), 0 for other names.
unsigned port_number(const std::string& name)
{
    if (name.size() < 4 || (name[0] != 'C' && name[0] != 'c') || (name[1] != 'O' && name[1] != 'o') ||
        (name[2] != 'M' && name[2] != 'm'))
        return 0;
    unsigned number = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || number > 25500) return 0;
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return number >= 1 && number <= 256 ? number : 0;
}

std::wstring registry_text(HKEY key, const wchar_t* value)
{
    wchar_t text[256];
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::wstring();
    text[size / sizeof(wchar_t)] = L'\0';
    return text;
}

std::wstring device_property(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property)
{
    wchar_t text[512];
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, device, property, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof text - 2 * sizeof(wchar_t), nullptr))
        return std::wstring();
    text[511] = L'\0';
    return text;   // of a REG_MULTI_SZ, the first string
}

bool starts_with_usb(const std::wstring& hardware_id)
{
    return hardware_id.size() > 4 && std::towupper(hardware_id[0]) == L'U' && std::towupper(hardware_id[1]) == L'S' &&
           std::towupper(hardware_id[2]) == L'B' && hardware_id[3] == L'\\';
}

// The present USB CDC-ACM COM ports, as "COM<n>" names.
std::vector<std::string> usb_serial_ports()
{
    std::vector<std::string> names;
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_COMPORT, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return names;
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        if (!starts_with_usb(device_property(set, &device, SPDRP_HARDWAREID))) continue;
        std::wstring service = device_property(set, &device, SPDRP_SERVICE);
        std::transform(service.begin(), service.end(), service.begin(), std::towlower);
        if (service != L"usbser") continue;
        HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        const std::string name = utf8(registry_text(key, L"PortName"));
        RegCloseKey(key);
        if (port_number(name)) names.push_back(name);
    }
    SetupDiDestroyDeviceInfoList(set);
    return names;
}

}   // namespace

std::string platform_user_data_dir()
{
    wchar_t folder[MAX_PATH];
    std::string dir;
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK) dir = utf8(folder);
    if (dir.empty()) {
        const wchar_t* appdata = _wgetenv(L"APPDATA");
        if (appdata) dir = utf8(appdata);
    }
    return dir;
}

std::string platform_port_path(const std::string& given)
{
    return given;
}

std::string platform_port_label(int index)
{
    return index >= 0 && index < bsdNumPaths && index < MAX_PORTS ? bsdDevicePaths[index] : std::string();
}

bool platform_is_port_label(const std::string&)
{
    return false;   // a port name is the port's own
}

bool FindDevices(const port_search_roots& roots, serial_service_iterator* out)
{
    out->clear();
    std::vector<std::string> names = usb_serial_ports();
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return port_number(a) < port_number(b); });
    for (const std::string& name : names) out->push_back(serial_service{name});

    // The port folder is optional: missing or unreadable means no published ports.
    if (!roots.ports_dir.empty()) {
        std::vector<std::string> published;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(file_path(roots.ports_dir), ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = utf8_file_name(it->path().filename());
            if (port_number(name)) published.push_back(name);
        }
        std::sort(published.begin(), published.end());
        for (const std::string& name : published)
            if (std::find(names.begin(), names.end(), name) == names.end()) out->push_back(serial_service{name});
    }
    return true;
}

// Windows gives serial ports no group: a refused port is in use (EBUSY), said
// by port_open_advice.
std::string port_permission_advice(const std::string&, int)
{
    return "";
}
