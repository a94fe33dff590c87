/*
 * Turns the command line into settings for the background computation, or into a message saying
 * what is wrong. parseOptions walks the arguments once, stops at the first error and leaves it to
 * the caller to print the message and usage().
 */
#include "computer/ComputerOptions.h"

#include <charconv>

namespace computer {
namespace {

// A whole number from `low` to `high`, or none.
bool parseCount(const std::string& text, int low, int high, int& value)
{
    int parsed = 0;
    // from_chars reports overflow as a failure and stops at the first character that is no digit,
    // so the end check refuses "4x". `value` keeps its default unless the whole text passes.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (failure != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

} // namespace

std::string usage()
{
    // The ranges and defaults in this text repeat those in parseOptions and ComputerSettings;
    // change them together.
    return "usage: commission-computer --venue-db CONNINFO [--sessions N] [--days N] [--once]\n"
           "  computes the commission of the recent business days whenever the commission\n"
           "  settings change, so that reports find them up to date\n"
           "  --sessions N  sessions computing side by side (1 to 16, 4 unless given)\n"
           "  --days N      business days up to the current one (1 to 366, 31 unless given)\n"
           "  --once        one pass, then stop\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    ParsedOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--help") {
            parsed.help = true;
        } else if (argument == "--once") {
            parsed.options.once = true;
        } else if (argument == "--venue-db" && hasValue) {
            parsed.options.venueDb = arguments[++i];
        } else if (argument == "--sessions" && hasValue) {
            if (!parseCount(arguments[++i], 1, 16, parsed.options.settings.sessions))
                parsed.error = "--sessions takes a number from 1 to 16";
        } else if (argument == "--days" && hasValue) {
            if (!parseCount(arguments[++i], 1, 366, parsed.options.settings.days))
                parsed.error = "--days takes a number from 1 to 366";
        } else {
            // An option that needs a value but stands last also ends up here, since hasValue is
            // false for it.
            parsed.error = "unknown or incomplete argument: " + argument;
        }
        if (!parsed.error.empty())
            return parsed;
    }
    // Asking for help needs no database; an empty connection string counts as none given.
    if (!parsed.help && parsed.options.venueDb.empty())
        parsed.error = "--venue-db is required";
    return parsed;
}

} // namespace computer
