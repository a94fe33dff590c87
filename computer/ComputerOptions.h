#pragma once

#include "computer/BackgroundComputer.h"

#include <string>
#include <vector>

namespace computer {

struct ComputerOptions
{
    std::string venueDb;
    ComputerSettings settings;
    // One pass, then the program ends.
    bool once = false;
};

struct ParsedOptions
{
    ComputerOptions options;
    bool help = false;
    // What is wrong with the arguments, empty when nothing is.
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);
std::string usage();

} // namespace computer
