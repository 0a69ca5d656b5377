// Reads and writes of device files over a line that may lose a reply.
// Reading or writing a file is idempotent: a request whose reply did not come
// is sent again, as long as the device still answers. After each unanswered
// request the link check (link_answers) runs; once it fails nothing more is
// asked, so a gone device costs what it cost before (one full wait and the
// link check). In all at most FILE_EXCHANGE_TRIES requests per exchange.
// Message lines (code 6), appends and shell lines are never repeated here:
// each has an effect of its own on the device. A login (device_accounts.h)
// is asked again by the same rule.
// Each request takes COMPORT for itself, as the transactions do.
#pragma once

#include <string>

#include "serial-link/protocol.h"

// Requests per file exchange: the first and up to four repeats.
enum { FILE_EXCHANGE_TRIES = 5 };

enum file_exchange_result {
    FILE_EXCHANGE_DONE,         // the reply came (a read: of any code; a write: code 2)
    FILE_EXCHANGE_REFUSED,      // a write was answered with another code (not repeated)
    FILE_EXCHANGE_UNANSWERED,   // every try went unanswered, though the link check passed each time
    FILE_EXCHANGE_LINK_DEAD,    // the link check after an unanswered request failed
};

// Code 1: asks for a file; on DONE reply holds the device's answer (code 2
// delivers the content, another code means the file cannot be read).
file_exchange_result device_ask_file_repeated(const char* path, T_COMMAND* reply);
// Code 0: replaces a file's content; DONE when acknowledged with code 2.
file_exchange_result device_write_file_repeated(const char* path, const char* text);
// Code 6: a message line, sent once. DONE when acknowledged; otherwise the
// link check tells UNANSWERED (the device is there, the message may or may
// not have been kept) from LINK_DEAD. Never REFUSED.
file_exchange_result device_send_message_checked(const char* name, const char* text);

// Hears of every request sent again after a lost reply. While one is
// installed, each repeat above calls asking_again() first (COMPORT released
// unless the caller holds it).
// One listener for the program: install it from the thread that exchanges.
struct file_exchange_listener {
    virtual ~file_exchange_listener() = default;
    virtual void asking_again() = 0;
};
// Installs listener (nullptr: none) and returns the one installed before.
file_exchange_listener* set_file_exchange_listener(file_exchange_listener* listener);

// Lost replies that were asked again: every repeat above and every login
// asked again (device_accounts.h), since the program started. Programs say
// it in one summary line at the end.
unsigned long replies_asked_again();
// Counts one repeat and tells the listener (the repeats above and the login call it).
void note_reply_asked_again();
// "12 replies were lost and asked again" ("1 reply was ..."), "" for none.
std::string asked_again_summary();
