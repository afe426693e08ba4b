// veltctl: the link code on the command line, for scripts and field checks.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
enum : int {
    ExitOk = 0,
    ExitNoAnswer = 1,   // the sensor did not answer, the reply was bad, the port would not open,
                        // or a scan found no sensor
    ExitUsage = 2,      // unknown command, bad address, port not in the list
};

// Runs one veltctl command (args without the program name); prints results
// to out and reasons to err; returns the exit status.
int RunVeltctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
