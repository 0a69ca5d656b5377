// Request/reply patterns on top of the command records. Each transaction
// takes COMPORT for its own exchange and releases it before returning; a
// caller that already holds COMPORT through comport_lock (two transactions
// for one result) keeps it, the transactions inside do not wait for it.
// No transaction prints the texts it sends (they may be passwords).
// Each sends its request once; the file reads and writes that are sent again
// after a lost reply are in file_exchange.h.
#pragma once

#include <functional>

#include "serial-link/device_paths.h"
#include "serial-link/protocol.h"

// Code 1: asks for a file; true when a reply with the path's name arrived,
// whatever its code (code 2 delivers the content, another code refuses).
bool device_ask_file(const char* path, T_COMMAND* reply, int attempts = RECV_ATTEMPTS);
// Code 1: reads a file; reply holds the content (text, code 2) on success.
bool device_read_file(const char* path, T_COMMAND* reply, int attempts = RECV_ATTEMPTS);
// The same, giving the content as trimmed ASCII text (at most 179 bytes).
bool device_read_text(const char* path, char* out, int out_size, int attempts = RECV_ATTEMPTS);
// Code 0: replaces a file's content; true when acknowledged with code 2.
bool device_write_file(const char* path, const char* text);
// Code 17: runs a shell command line under a tag; without wait nothing is read.
// With wait: true when a record with the tag arrived.
bool device_run_command(const char* tag, const char* command_line, bool wait = true);
// Code 19: hands every line (line end included) to on_line; returns the number
// of lines. Ends at the closing record, a failed wait, or MAX_READ_LINES lines
// (the rest of a longer series is then read and dropped).
// on_line runs after COMPORT is released, so it may start other exchanges.
enum { MAX_READ_LINES = 4096 };
int device_read_lines(const char* path, const std::function<void(const char* line)>& on_line);
// Code 20: appends one line; true when a record with the name came back.
bool device_append_line(const char* path, const char* line);
// Code 6: a message line in place of a write; true when acknowledged with code 2.
bool device_send_message(const char* name, const char* text);

// Accounts. The login exchange does not take COMPORT; it waits for at most
// two records and needs an integer reply with code 2 (the account's level).
bool device_login(const char* account_path, const char* password, int* level);
// The same; *answered tells whether any record for the account path came
// (a failed login that the device answered is a refusal).
bool device_login(const char* account_path, const char* password, int* level, bool* answered);
bool device_create_account(const char* account_path, const char* password);
bool device_set_account_level(const char* account_path, int level);
