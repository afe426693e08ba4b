#include <iostream>
#include <unistd.h>

#include "Veltctl.h"
#include "link/NetLine.h"
#include "link/PortDoctor.h"
#include "ui/DoctorTexts.h"

int main(int argc, char** argv)
{
    VeltctlTerminal terminal;
    terminal.out = isatty(STDOUT_FILENO) != 0;
    terminal.err = isatty(STDERR_FILENO) != 0;
    // Entries of the port setting that cannot be read are named, not dropped in silence.
    for (const auto& problem : PortsProblems())
        std::cerr << "veltctl: " << problem << "\n";
    // A raw network port keeps its own speed: said once per port.
    SetFixedSpeedNotice([](int number, const std::string& device) {
        std::cerr << "veltctl: "
                  << FillPlaceholders(DoctorTextsOfSet(0).netFixedSpeed,
                                      {"COM" + std::to_string(number), ParseNetAddress(device).HostPort()})
                  << "\n";
    });
    return RunVeltctl(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, terminal);
}
