/*
 * Helpers that print a program's version, refuse a bad command line and parse its arguments; each
 * reports through its return value and leaves exiting to the caller.
 */
#include "common/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

int PrintProgramVersion(std::string_view program)
{
    // A string_view need not end in a null character, so its length is passed as the int precision
    // that %.*s expects.
    std::printf("%.*s %s\n", int(program.size()), program.data(), MVT330_VERSION);
    return 0;
}

int RefuseCommandLine(std::string_view program, std::string_view why)
{
    std::fprintf(stderr, "%.*s: %.*s; try %.*s --help\n", int(program.size()), program.data(), int(why.size()),
                 why.data(), int(program.size()), program.data());
    return kUsageExitCode;
}

int RefuseUnknownOption(std::string_view program, std::string_view option)
{
    // The joined text is a temporary that lives until the call has returned, so the view of it
    // stays valid while it is printed.
    return RefuseCommandLine(program, "unknown option '" + std::string(option) + "'");
}

bool LooksLikeOption(std::string_view argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

std::optional<long> ParseDecimal(std::string_view text, long low, long high)
{
    // from_chars reads base 10 only and takes no sign, blank or prefix but a '-'.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // "12x" parses as 12 but leaves end at the x, and a number too large for a long sets error;
    // both are refused.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}
