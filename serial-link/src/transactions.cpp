// Request/reply patterns on device files, shell lines and accounts.
#include "serial-link/transactions.h"

#include <string.h>

#include <string>
#include <vector>

#include "serial-link/comport.h"
#include "serial-link/string_conversion.h"
#include "serial-link/system_shims.h"

namespace {

// The login reply is awaited for at most this many records.
enum { LOGIN_ATTEMPTS = 2 };

// Sends one request and waits for the reply by name, and by code when
// code >= 0. A request that could not be sent fails at once.
bool exchange(const T_COMMAND* request, T_COMMAND* reply, int code, int attempts)
{
    if (!send_command(request)) return false;
    if (code >= 0) return recv_command_safer(reply, code, request->name, attempts) == 1;
    return recv_command_safe(reply, request->name, attempts) == 1;
}

}   // namespace

bool device_ask_file(const char* path, T_COMMAND* reply, int attempts)
{
    T_COMMAND request;
    make_text_record(&request, CMD_READ_FILE, path, "");
    comport_lock lock;
    // Wait by name: a device that cannot read the file answers at once with
    // another code, and that ends the wait.
    return exchange(&request, reply, -1, attempts);
}

bool device_read_file(const char* path, T_COMMAND* reply, int attempts)
{
    return device_ask_file(path, reply, attempts) && reply->code == CMD_ACK;
}

bool device_read_text(const char* path, char* out, int out_size, int attempts)
{
    if (out_size <= 0) return false;
    out[0] = '\0';
    T_COMMAND reply;
    if (!device_read_file(path, &reply, attempts)) return false;
    if (reply.is_text != 0) {
        size_t n = strnlen(reply.payload, RECORD_PAYLOAD_SIZE - 1);
        if (n > static_cast<size_t>(out_size - 1)) n = out_size - 1;
        memcpy(out, reply.payload, n);
        out[n] = '\0';
        trim_device_string(out);
    }
    return true;
}

bool device_write_file(const char* path, const char* text)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_WRITE_FILE, path, text);
    comport_lock lock;
    return exchange(&request, &reply, CMD_ACK, RECV_ATTEMPTS);
}

bool device_send_message(const char* name, const char* text)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_MESSAGE, name, text);
    comport_lock lock;
    return exchange(&request, &reply, CMD_ACK, RECV_ATTEMPTS);
}

bool device_run_command(const char* tag, const char* command_line, bool wait)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_RUN_COMMAND, tag, command_line);
    comport_lock lock;
    if (!wait) return send_command(&request) == 1;
    return exchange(&request, &reply, -1, RECV_ATTEMPTS);
}

int device_read_lines(const char* path, const std::function<void(const char* line)>& on_line)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_READ_LINES, path, "");
    std::vector<std::string> lines;
    {
        comport_lock lock;
        if (send_command(&request)) {
            bool ended = false;
            while (lines.size() < MAX_READ_LINES) {
                if (!recv_command_safe(&reply, request.name, RECV_ATTEMPTS) || reply.code != CMD_READ_LINES) {
                    ended = true;
                    break;
                }
                lines.push_back(reply.is_text ? reply.payload : "");
            }
            // Past the limit the rest of the series is read and dropped, up to
            // its end or the first pause, so that records still on their way
            // cannot run into the next exchange.
            for (int extra = 0; !ended && extra < MAX_READ_LINES; ++extra) {
                if (!recv_command(&reply) || reply.code != CMD_READ_LINES ||
                    strncmp(reply.name, request.name, RECORD_NAME_SIZE) != 0)
                    ended = true;
            }
        }
    }
    // The lines are handed over after the link is free again, so that the
    // caller may start another exchange from its callback.
    for (const std::string& line : lines) on_line(line.c_str());
    return static_cast<int>(lines.size());
}

bool device_append_line(const char* path, const char* line)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_APPEND_LINE, path, line);
    comport_lock lock;
    return exchange(&request, &reply, -1, RECV_ATTEMPTS);
}

bool device_login(const char* account_path, const char* password, int* level)
{
    bool answered = false;
    return device_login(account_path, password, level, &answered);
}

bool device_login(const char* account_path, const char* password, int* level, bool* answered)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_LOGIN, account_path, password);
    bool other_code = false;
    const bool ok =
        send_command(&request) && recv_command_safer(&reply, CMD_ACK, request.name, LOGIN_ATTEMPTS, &other_code) == 1;
    wipe_memory(&request, sizeof request);
    if (answered) *answered = ok || other_code;
    // The level is an integer reply; anything else is not a valid login.
    if (!ok || reply.is_text != 0) return false;
    if (level) *level = reply.value;
    return true;
}

bool device_create_account(const char* account_path, const char* password)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_CREATE_ACCOUNT, account_path, password);
    bool ok;
    {
        comport_lock lock;
        ok = exchange(&request, &reply, -1, RECV_ATTEMPTS);
    }
    wipe_memory(&request, sizeof request);
    return ok;
}

bool device_set_account_level(const char* account_path, int level)
{
    T_COMMAND request, reply;
    make_value_record(&request, CMD_SET_LEVEL, account_path, level);
    comport_lock lock;
    return exchange(&request, &reply, -1, RECV_ATTEMPTS);
}
