#include "common/CommandLine.h"

#include <cstdio>
#include <string>

int PrintProgramVersion(std::string_view program)
{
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
    return RefuseCommandLine(program, "unknown option '" + std::string(option) + "'");
}

bool LooksLikeOption(std::string_view argument)
{
    return argument.size() > 1 && argument[0] == '-';
}
