#include "floor.h"

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "serial-link/protocol.h"
#include "serial-link/utils.h"
#include "serial-link/whole_number.h"
#include "settings/dorvax_settings.h"
#include "settings/preset_transfer.h"
#include "simulator_process.h"

namespace {

using clock_type = std::chrono::steady_clock;

bool read_full(int fd, unsigned char* buf, int size)
{
    int got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buf + got, size - got);
        if (n <= 0) return false;
        got += static_cast<int>(n);
    }
    return true;
}

double us_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::micro>(clock_type::now() - start).count();
}

}   // namespace

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

floor_figures measure_floor(int exchanges, bool with_link)
{
    floor_figures figures;
    int master, slave;
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return figures;
    const std::string path = name;
    struct termios t;
    tcgetattr(master, &t);
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);

    const pid_t pid = fork();
    if (pid < 0) return figures;
    if (pid == 0) {
        close(slave);
        unsigned char buf[RECORD_SIZE];
        while (read_full(master, buf, RECORD_SIZE))
            if (write(master, buf, RECORD_SIZE) != RECORD_SIZE) break;
        _exit(0);
    }
    close(master);

    const int fd = open_port_at(path);
    close(slave);
    std::vector<double> raw, link;
    if (fd >= 0) {
        unsigned char out[RECORD_SIZE], in[RECORD_SIZE];
        std::memset(out, 0x5A, sizeof out);
        for (int i = 0; i < exchanges + 100; ++i) {
            const auto start = clock_type::now();
            if (write(fd, out, RECORD_SIZE) != RECORD_SIZE || !read_full(fd, in, RECORD_SIZE)) break;
            if (i >= 100) raw.push_back(us_since(start));   // the first ones warm up
        }
        if (with_link) {
            T_COMMAND request, reply;
            char path[RECORD_NAME_SIZE];
            setting_path(path, sizeof path, 1, preset_name);
            make_text_record(&request, CMD_READ_FILE, path, "");
            for (int i = 0; i < exchanges + 100; ++i) {
                const auto start = clock_type::now();
                if (!send_command(&request) || !recv_command_safe(&reply, request.name, 1)) break;
                if (i >= 100) link.push_back(us_since(start));
            }
        }
        close_port();
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (raw.size() >= static_cast<size_t>(exchanges)) figures.raw_us = median(raw);
    if (link.size() >= static_cast<size_t>(exchanges)) figures.link_us = median(link);
    return figures;
}

std::string make_memory_state_dir(const char* tag)
{
    std::string pattern = std::string("/dev/shm/") + tag + "-XXXXXX";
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
