// veltctl's argument parsing: one argument per input line, ended early by a
// NUL as an argument from the system would be. The port list
// names one port whose device does not exist, so a command that gets past
// the parser fails at once instead of waiting on a line. The exit status must
// be one of the three documented ones, and a usage error must say why on the
// error stream and print nothing else.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/Veltctl.h"

namespace {

void Require(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "veltctl fuzz: %s %s\n", what, detail.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("VELTCONFIG_PORTS", "COM3=/nonexistent/velt-fuzz-line", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    size_t pos = 0;
    while (pos <= text.size() && args.size() < 16) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        // An argument reaches the program as a C string: a NUL ends it.
        std::string arg = text.substr(pos, nl - pos);
        arg.resize(std::min(arg.size(), arg.find('\0')));
        args.push_back(std::move(arg));
        pos = nl + 1;
    }
    std::ostringstream out, err;
    const int status = RunVeltctl(args, out, err);
    Require(status == ExitOk || status == ExitNoAnswer || status == ExitUsage, "exit status",
            std::to_string(status));
    if (status == ExitUsage) {
        Require(!err.str().empty(), "usage error without a reason");
        Require(out.str().empty(), "usage error with output");
    }
    if (status == ExitNoAnswer)
        Require(!err.str().empty(), "failure without a reason");
    const std::string e = err.str();
    Require(e.empty() || e.back() == '\n', "reason not ended by a line break", e);
    return 0;
}
