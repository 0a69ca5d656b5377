/*
 * Answers link requests from a map held in a forked peer process, and lets the parent see how many
 * were answered and when they arrived. The settings are copied into the serve function before the
 * fork, so later changes in either process stay there. The counter and the arrival times go the
 * other way, through a shared mapping that the peer fills and the parent reads.
 */
#include "memory_peer.h"

#include <sys/mman.h>
#include <time.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "serial-link/device_paths.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"

namespace {

enum { CODE_REFUSED = 3 };   // any code but 2 refuses

long long monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void answer(const T_COMMAND& request, int code, const char* text, T_COMMAND* reply)
{
    make_text_record(reply, code, request.name, text);
}

}   // namespace

struct memory_peer::shared_state {
    long answered;
    long long arrival_ns[ARRIVALS];   // of request n at n % ARRIVALS
};

memory_peer::memory_peer()
{
    // A shared mapping stays common to both processes after the fork, where ordinary memory would
    // become separate copies. If it fails, shared_ stays null and start refuses.
    void* shared = mmap(nullptr, sizeof(shared_state), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared != MAP_FAILED) shared_ = static_cast<shared_state*>(shared);
}

memory_peer::~memory_peer()
{
    stop();
    if (shared_) munmap(shared_, sizeof(shared_state));
}

bool memory_peer::start()
{
    if (!shared_) return false;
    shared_->answered = 0;
    // Copied now, owned by the peer process once forked.
    std::unordered_map<std::string, std::string> files;
    for (int p = 0; p < NUM_PRESETS; ++p) {
        for (int s = 0; s < NUM_SETTINGS; ++s) {
            char path[RECORD_NAME_SIZE];
            setting_path(path, sizeof path, p, s);
            files[path] = current_settings[s][p];
        }
    }
    files[DORVAX_CURRENT_PRESET] = "1";
    shared_state* shared = shared_;
    // The lambda is mutable so that a write changes its own map and a later read returns the new
    // value.
    return process_.start([files, shared](const unsigned char* wire_request, unsigned char* wire_reply) mutable {
        // The counter is raised only after the answer is built, so here it is still this request's
        // number, counted from 0.
        shared->arrival_ns[shared->answered % ARRIVALS] = monotonic_ns();
        T_COMMAND request, reply;
        record_from_wire(wire_request, &request);
        switch (request.code) {
        case CMD_LOOPBACK: reply = request; break;
        case CMD_READ_FILE: {
            const auto found = files.find(request.name);
            if (found == files.end())
                answer(request, CODE_REFUSED, "", &reply);
            else
                answer(request, CMD_ACK, found->second.c_str(), &reply);
            break;
        }
        case CMD_WRITE_FILE: {
            const auto found = files.find(request.name);
            if (found == files.end() || !request.is_text) {
                answer(request, CODE_REFUSED, "", &reply);
            } else {
                // A payload that fills its whole field may have no closing zero, so the length is
                // bounded by the field.
                found->second.assign(request.payload, strnlen(request.payload, RECORD_PAYLOAD_SIZE));
                answer(request, CMD_ACK, "", &reply);
            }
            break;
        }
        default: answer(request, CMD_ACK, "", &reply); break;
        }
        record_to_wire(&reply, wire_reply);
        // Counted before the reply is sent, so a client that holds its reply finds the request
        // included in answered().
        ++shared->answered;
        return true;
    });
}

long memory_peer::answered() const
{
    return shared_ ? shared_->answered : 0;
}

std::vector<double> memory_peer::intervals_us(long first, long last) const
{
    std::vector<double> intervals;
    if (!shared_) return intervals;
    // With 20000 answered and 16384 slots, the oldest time still held is that of request 3616; a
    // smaller first is moved up to it.
    if (first < answered() - ARRIVALS) first = answered() - ARRIVALS;
    for (long n = first + 1; n < last; ++n)
        intervals.push_back((shared_->arrival_ns[n % ARRIVALS] - shared_->arrival_ns[(n - 1) % ARRIVALS]) / 1000.0);
    return intervals;
}
