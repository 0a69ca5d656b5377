/*
 * Supplies the bare exchange that the benchmarks compare against, and the timing and argument
 * helpers around it. A port is opened by the link itself, then detached and remembered in
 * own_ports under its descriptor. bare_exchange uses that descriptor directly, while
 * link_port_scope finds the port again and puts it back into the link for a while, so
 * open_own_port has to come first.
 */
#include "floor.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>

#include "serial-link/posix/serial_port_descriptor.h"
#include "serial-link/utils.h"
#include "serial-link/whole_number.h"
#include "simulator_process.h"

bool start_echo_peer(peer_process* peer)
{
    return peer->start([](const unsigned char* request, unsigned char* reply) {
        std::memcpy(reply, request, RECORD_SIZE);
        return true;
    });
}

namespace {
// The ports taken from the link, by their descriptors.
std::map<int, serial_port*> own_ports;
}   // namespace

int open_own_port(const std::string& path)
{
    if (open_port_at(path) < 0) return -1;
    serial_port* port = exchange_current_port(nullptr);
    const int fd = serial_port_descriptor(port);
    own_ports[fd] = port;
    return fd;
}

// A descriptor that open_own_port did not give has no entry, and the lookup would then lend the
// link a null port.
link_port_scope::link_port_scope(int fd) : saved_(exchange_current_port(own_ports[fd])) {}

link_port_scope::~link_port_scope()
{
    exchange_current_port(saved_);
}

bool bare_exchange(int fd)
{
    // Built once, on the first call, so later calls spend their time on the write and the read
    // alone.
    static const struct loopback_wire {
        unsigned char bytes[RECORD_SIZE];
        loopback_wire()
        {
            T_COMMAND record;
            make_value_record(&record, CMD_LOOPBACK, LOOPBACK_NAME, 12345);
            record_to_wire(&record, bytes);
        }
    } request;
    unsigned char reply[RECORD_SIZE];
    return write_record(fd, request.bytes) && read_record(fd, reply);
}

double mean_exchange_us(int count, const std::function<bool(int i)>& exchange, std::vector<double>* samples)
{
    using clock_type = std::chrono::steady_clock;
    const auto start = clock_type::now();
    auto last = start;
    for (int i = 0; i < count; ++i) {
        if (!exchange(i)) return -1;
        if (!samples) continue;
        const auto now = clock_type::now();
        // Each sample runs from the end of the previous one, so it includes the small cost of
        // storing that one.
        samples->push_back(std::chrono::duration<double, std::micro>(now - last).count());
        last = now;
    }
    const std::chrono::duration<double, std::micro> took = clock_type::now() - start;
    return count > 0 ? took.count() / count : -1;
}

double median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the two middle values: 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string make_memory_state_dir(const char* tag)
{
    std::string pattern = std::string("/dev/shm/") + tag + "-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // zero.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) ? std::string(path.data()) : std::string();
}

int runs_argument(int argc, char** argv, int fallback)
{
    if (argc < 2) return fallback;
    long long runs = 0;
    parse_whole_number(argv[1], WHOLE_NUMBER_LEADING_OR_ZERO, 1, INT_MAX, &runs);
    return runs < 1 ? 1 : static_cast<int>(runs);
}
