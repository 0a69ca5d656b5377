// The serial port on Windows: the Win32 communications API.
//
// The port is opened with no sharing, so a second program's open fails
// (ERROR_ACCESS_DENIED, or ERROR_SHARING_VIOLATION): that is EBUSY here.
// COMMTIMEOUTS {MAXDWORD, MAXDWORD, 200} make a read behave as VMIN 0 /
// VTIME 2 on POSIX: it returns what is there at once, else waits up to
// 0.2 s for the first byte. A closed far end reads as silence, so "gone" is
// a failed call, or a ClearCommError that fails after a read of 0 bytes.
#include <windows.h>

#include <errno.h>

#include <string>

#include "serial-link/serial_port.h"
#include "serial-link/win32_text.h"

struct serial_port {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DCB saved{};            // the settings found at opening, put back on close
    bool failed = false;    // the last call failed
};

namespace {

// "COM7" and "com12" go through the device namespace (\\.\COM12: names from
// COM10 on need it); a name that is already a path is taken as it is.
std::wstring device_name(const std::string& name)
{
    const std::wstring w = utf8_to_wide(name);
    const bool has_separator = w.find_first_of(L"\\/:") != std::wstring::npos;
    return has_separator ? w : L"\\\\.\\" + w;
}

int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return ENOENT;
    // A COM port another program has open is refused as access denied.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return EBUSY;
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE: return EIO;
    default: return EIO;
    }
}

serial_port* fail(serial_port* port, const char* what, int* error, std::string* step)
{
    *error = errno_of(GetLastError());
    *step = what;
    if (port->handle != INVALID_HANDLE_VALUE) CloseHandle(port->handle);
    delete port;
    return nullptr;
}

}   // namespace

serial_port* serial_port_open(const std::string& name, int* error, std::string* step)
{
    serial_port* port = new serial_port;
    port->handle = CreateFileW(device_name(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0 /* no sharing */, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (port->handle == INVALID_HANDLE_VALUE) return fail(port, "open FAILED", error, step);

    port->saved.DCBlength = sizeof port->saved;
    if (!GetCommState(port->handle, &port->saved)) return fail(port, "getting port settings", error, step);
    DCB dcb = port->saved;
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(port->handle, &dcb)) return fail(port, "setting port settings", error, step);

    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = 200;   // a read returns 0 after 0.2 s of silence
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 2000;
    if (!SetCommTimeouts(port->handle, &timeouts)) return fail(port, "setting port timeouts", error, step);
    if (!PurgeComm(port->handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT))
        return fail(port, "PurgeComm FAILED", error, step);
    *error = 0;
    step->clear();
    return port;
}

int serial_port_close(serial_port* port)
{
    if (!port) return 0;
    SetCommState(port->handle, &port->saved);
    const bool closed = CloseHandle(port->handle) != 0;
    delete port;
    return closed ? 0 : -1;
}

long serial_port_read(serial_port* port, unsigned char* bytes, size_t size)
{
    DWORD got = 0;
    const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    port->failed = !ReadFile(port->handle, bytes, wanted, &got, nullptr);
    return port->failed ? -1 : static_cast<long>(got);
}

long serial_port_write(serial_port* port, const unsigned char* bytes, size_t size)
{
    DWORD written = 0;
    const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    port->failed = !WriteFile(port->handle, bytes, wanted, &written, nullptr);
    return port->failed ? -1 : static_cast<long>(written);
}

long serial_port_bytes_waiting(serial_port* port)
{
    DWORD errors = 0;
    COMSTAT status{};
    port->failed = !ClearCommError(port->handle, &errors, &status);
    return port->failed ? -1 : static_cast<long>(status.cbInQue);
}

bool serial_port_flush_input(serial_port* port)
{
    port->failed = !PurgeComm(port->handle, PURGE_RXCLEAR);
    return !port->failed;
}

bool serial_port_gone(serial_port* port)
{
    if (port->failed) return true;
    // ReadFile reports a closed far end as 0 bytes: ask the driver.
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(port->handle, &errors, &status);
}
