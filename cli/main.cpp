#include <iostream>
#include <unistd.h>

#include "Veltctl.h"

int main(int argc, char** argv)
{
    VeltctlTerminal terminal;
    terminal.out = isatty(STDOUT_FILENO) != 0;
    terminal.err = isatty(STDERR_FILENO) != 0;
    return RunVeltctl(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, terminal);
}
