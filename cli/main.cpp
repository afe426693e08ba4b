#include <iostream>

#include "Veltctl.h"

int main(int argc, char** argv)
{
    return RunVeltctl(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
