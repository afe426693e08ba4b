// veltctl: the link code on the command line, for scripts and field checks.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
enum : int {
    ExitOk = 0,
    ExitNoAnswer = 1,   // the sensor did not answer or did not confirm, the reply was bad,
                        // the port would not open, a scan found no sensor, a restore left
                        // a sensor unrestored
    ExitUsage = 2,      // unknown command or option, bad value, port not in the list,
                        // a file that cannot be read or is not a backup
};

// Whether standard output and standard error are terminals: a live status
// line (watch) and the search's progress are shown only there.
struct VeltctlTerminal {
    bool out = false;
    bool err = false;
};

// Runs one veltctl command (args without the program name); prints results
// to out and reasons to err; returns the exit status.
int RunVeltctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               VeltctlTerminal terminal = {});
