// File exchanges that are asked again after a lost reply.
#include "serial-link/file_exchange.h"

#include <atomic>

#include "serial-link/comport.h"

namespace {

std::atomic<unsigned long> asked_again{0};
file_exchange_listener* listener = nullptr;

// Sends the request once and waits for its reply (by name; by code too when
// code >= 0). *answered_otherwise tells whether a record of the name but of
// another code came.
bool exchange_once(const T_COMMAND& request, T_COMMAND* reply, int code, bool* answered_otherwise)
{
    *answered_otherwise = false;
    comport_lock lock;
    if (!send_command(&request)) return false;
    if (code < 0) return recv_command_safe(reply, request.name, RECV_ATTEMPTS) == 1;
    return recv_command_safer(reply, code, request.name, RECV_ATTEMPTS, answered_otherwise) == 1;
}

file_exchange_result exchange_repeated(const T_COMMAND& request, T_COMMAND* reply, int code)
{
    for (int attempt = 0; attempt < FILE_EXCHANGE_TRIES; ++attempt) {
        if (attempt > 0) note_reply_asked_again();
        bool answered_otherwise = false;
        if (exchange_once(request, reply, code, &answered_otherwise)) return FILE_EXCHANGE_DONE;
        if (answered_otherwise) return FILE_EXCHANGE_REFUSED;
        if (!link_answers()) return FILE_EXCHANGE_LINK_DEAD;
    }
    return FILE_EXCHANGE_UNANSWERED;
}

}   // namespace

unsigned long replies_asked_again()
{
    return asked_again.load();
}

void note_reply_asked_again()
{
    ++asked_again;
    if (listener) listener->asking_again();
}

std::string asked_again_summary()
{
    const unsigned long count = asked_again.load();
    if (count == 0) return "";
    return std::to_string(count) + (count == 1 ? " reply was" : " replies were") + " lost and asked again";
}

file_exchange_listener* set_file_exchange_listener(file_exchange_listener* new_listener)
{
    file_exchange_listener* before = listener;
    listener = new_listener;
    return before;
}

file_exchange_result device_ask_file_repeated(const char* path, T_COMMAND* reply)
{
    T_COMMAND request;
    make_text_record(&request, CMD_READ_FILE, path, "");
    // By name: a device that cannot read the file answers at once with another code.
    return exchange_repeated(request, reply, -1);
}

file_exchange_result device_write_file_repeated(const char* path, const char* text)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_WRITE_FILE, path, text);
    return exchange_repeated(request, &reply, CMD_ACK);
}

file_exchange_result device_send_message_checked(const char* name, const char* text)
{
    T_COMMAND request, reply;
    make_text_record(&request, CMD_MESSAGE, name, text);
    bool answered_otherwise = false;
    if (exchange_once(request, &reply, CMD_ACK, &answered_otherwise)) return FILE_EXCHANGE_DONE;
    return answered_otherwise || link_answers() ? FILE_EXCHANGE_UNANSWERED : FILE_EXCHANGE_LINK_DEAD;
}
