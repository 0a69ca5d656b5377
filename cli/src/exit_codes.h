// The exit status of every subcommand.
#pragma once

enum exit_code {
    EXIT_CLEAN = 0,
    EXIT_REPORTED = 1,   // done, with report lines or differences
    EXIT_REFUSED = 2,    // refused, failed, or wrong usage
    EXIT_PORT_IN_USE = 3,   // the port is held by another program
};
