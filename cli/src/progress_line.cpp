#include "progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "messages.h"
#include "settings/dorvax_settings.h"

progress_line::progress_line(const char* what)
    : what_(what), shown_(output.fleet_member || (!output.quiet && ::isatty(STDERR_FILENO)))
{
}

progress_line::~progress_line()
{
    clear();
}

void progress_line::busy(bool on)
{
    if (!on) clear();
}

void progress_line::progress(const transfer_position& at)
{
    at_ = at;
    asking_ = false;
    draw();
}

void progress_line::asking_again()
{
    asking_ = true;
    draw();
}

void progress_line::draw()
{
    if (!shown_) return;
    if (output.fleet_member) {
        // Told to the run that started this one, a line now and then.
        if (!asking_ && at_.done % 20 != 0) return;
        std::fprintf(stderr, "\x1eprogress %s preset %d/%d, %d/%d values%s\n", what_, at_.preset + 1, NUM_PRESETS,
                     at_.done, at_.total, asking_ ? ", asking again" : "");
        std::fflush(stderr);
        return;
    }
    // \r and "erase to the end of the line": the line is rewritten in place.
    std::fprintf(stderr, "\r\033[Kovqctl: %s preset %d/%d, %d/%d values%s", what_, at_.preset + 1, NUM_PRESETS, at_.done,
                 at_.total, asking_ ? ", asking again" : "");
    std::fflush(stderr);
    drawn_ = true;
}

void progress_line::clear()
{
    if (!drawn_ || output.fleet_member) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}
