// What every program of the console answers alike on its command line: the version and an
// option it does not know.
#pragma once

#include <optional>
#include <string_view>

// The exit code of a command line the program cannot take.
constexpr int kUsageExitCode = 2;

// Writes "<program> <version>" to standard output, the project's version, and returns 0.
int PrintProgramVersion(std::string_view program);

// Writes "<program>: WHY; try <program> --help" to standard error and returns kUsageExitCode.
int RefuseCommandLine(std::string_view program, std::string_view why);

// RefuseCommandLine with "unknown option 'OPTION'".
int RefuseUnknownOption(std::string_view program, std::string_view option);

// Whether an argument is written as an option ("-x", "--x"); "-" alone names standard input.
bool LooksLikeOption(std::string_view argument);

// A whole number low..high written in decimal digits alone: no sign, blank or base prefix, and a
// leading zero is still decimal ("010" is ten, "08080" is 8080). Nothing otherwise.
std::optional<long> ParseDecimal(std::string_view text, long low, long high);
