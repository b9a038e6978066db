// Every program's command-line manners, run as separate processes: --help lists every option
// and command, --version names the project's version, and an option the program does not know
// is named on standard error with exit code 2. The console answers all of them without a
// display: it must not open one before reading its command line.
#include "FileText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Result {
    int status;
    std::string out, err;
};

// Runs a program with the arguments (shell words) and no display in the environment.
Result run(const std::string &program, const std::string &arguments)
{
    const TempDir dir("mvt330-command-line");
    const std::string out = (dir.path() / "out").string(), err = (dir.path() / "err").string();
    const std::string command = "cd '" + dir.path().string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program + "' " +
                                arguments + " </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(out), FileText(err)};
}

struct Program {
    const char *name, *path;
    // What --help must name.
    std::vector<std::string> options;
};

const Program PROGRAMS[] = {
    {"mvt330", MVT330_BINARY, {"--simulator", "--bridge HOST:PORT", "--open FILE", "--answer=", "--help", "--version"}},
    {"mvt330-sim",
     MVT330_SIM_BINARY,
     {"--listen PORT", "--lock MODE", "--mode MODE", "--model-id ID", "--dump FILE", "--help", "--version"}},
    {"mvt330-preset",
     MVT330_PRESET_BINARY,
     {"show FILE", "write FILE",     "diff FILE1 FILE2", "filters FILE",   "fit FILE",           "--force",
      "--json",    "--channel N",    "--import FILE",    "--out FILE",     "--measurement FILE", "--target FILE",
      "--tilt DB", "--shelf DB@HZ",  "--range LO-HI",    "--max-boost DB", "--max-cut DB",       "--smoothing N",
      "--lock B",  "--section NAME", "--help",           "--version"}},
    {"mvt330-update-sign",
     MVT330_UPDATE_SIGN_BINARY,
     {"keygen SECRET_KEY_FILE", "sign SECRET_KEY_FILE", "verify PUBLIC_KEY_HEX", "--help", "--version"}},
};

TEST(CommandLines, HelpVersionAndUnknownOptions)
{
    for (const Program &program : PROGRAMS) {
        SCOPED_TRACE(program.name);
        const Result help = run(program.path, "--help");
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.err, "");
        for (const std::string &option : program.options)
            EXPECT_NE(help.out.find(option), std::string::npos) << option << " is not in\n" << help.out;

        const Result version = run(program.path, "--version");
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, std::string(program.name) + " " MVT330_TEST_PROJECT_VERSION "\n");

        for (const char *unknown : {"--bogus", "-x"}) {
            const Result refused = run(program.path, std::string(unknown) + " --help");
            EXPECT_EQ(refused.status, 2) << unknown;
            EXPECT_EQ(refused.err, std::string(program.name) + ": unknown option '" + unknown + "'; try " +
                                       program.name + " --help\n");
            EXPECT_EQ(refused.out, "");
        }
    }
}

// What else each program refuses: one line on standard error that says why, exit code 2.
TEST(CommandLines, RefusedCommandLinesSayWhy)
{
    struct Case {
        const char *path, *arguments, *err;
    } cases[] = {
        {MVT330_BINARY, "--bridge", "mvt330: Missing value after '--bridge'; try mvt330 --help\n"},
        {MVT330_BINARY, "preset.vxb", "mvt330: unexpected argument 'preset.vxb'; try mvt330 --help\n"},
        {MVT330_BINARY, "--answer=maybe", "mvt330: --answer takes ok, yes or no, not 'maybe'; try mvt330 --help\n"},
        // An empty value names nothing, written either way.
        {MVT330_BINARY, "--open=", "mvt330: --open needs a file; try mvt330 --help\n"},
        {MVT330_BINARY, "--open ''", "mvt330: --open needs a file; try mvt330 --help\n"},
        {MVT330_BINARY, "--bridge=", "mvt330: --bridge needs HOST:PORT; try mvt330 --help\n"},
        {MVT330_BINARY, "--simulator --bridge ''", "mvt330: --bridge needs HOST:PORT; try mvt330 --help\n"},
        {MVT330_SIM_BINARY, "", "mvt330-sim: --listen PORT is needed; try mvt330-sim --help\n"},
        {MVT330_SIM_BINARY, "--listen 70000", "mvt330-sim: bad value '70000' for --listen; try mvt330-sim --help\n"},
        {MVT330_SIM_BINARY, "--mode", "mvt330-sim: --mode needs a value; try mvt330-sim --help\n"},
        // Decimal digits only: no base prefix, sign or blank.
        {MVT330_SIM_BINARY, "--mode 0x10", "mvt330-sim: bad value '0x10' for --mode; try mvt330-sim --help\n"},
        {MVT330_SIM_BINARY, "--lock +3", "mvt330-sim: bad value '+3' for --lock; try mvt330-sim --help\n"},
        {MVT330_SIM_BINARY, "--model-id ' 8'", "mvt330-sim: bad value ' 8' for --model-id; try mvt330-sim --help\n"},
        {MVT330_PRESET_BINARY, "show --all a.vxb", "mvt330-preset: unknown option '--all'; try mvt330-preset --help\n"},
        {MVT330_PRESET_BINARY, "show", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
        {MVT330_PRESET_BINARY, "show a.vxb b.vxb", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
        {MVT330_PRESET_BINARY, "write", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
        {MVT330_PRESET_BINARY, "write a.vxb --json", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
        {MVT330_PRESET_BINARY, "write a.vxb --out", "mvt330-preset: --out needs one value; try mvt330-preset --help\n"},
        {MVT330_PRESET_BINARY, "copy a.vxb", "mvt330-preset: bad usage; try mvt330-preset --help\n"},
    };
    for (const Case &c : cases) {
        const Result result = run(c.path, c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
    // Qt's own options are left to Qt, so they do not count as unknown.
    const Result qt = run(MVT330_BINARY, "-platform offscreen -reverse --version");
    EXPECT_EQ(qt.status, 0) << qt.err;
}

// Numbers with a leading zero are decimal: --mode 010 starts the simulated processor in mode 10,
// and --lock 09 and --model-id 0146 (no octal numbers) are taken.
TEST(CommandLines, SimulatorNumbersAreDecimal)
{
    const TempDir dir("mvt330-sim-numbers");
    const std::string folder = dir.path().string();
    // Serving, then the state on SIGUSR1, then stopped by SIGTERM; each wait ends when the
    // simulator has gone.
    const std::string script =
        "cd '" + folder + "' && { '" MVT330_SIM_BINARY "' --listen 00 --mode 010 --lock 09 --model-id 0146 "
        "--dump dump.json >out 2>err & pid=$!; "
        "for i in $(seq 1200); do grep -q serving out && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
        "kill -USR1 $pid 2>/dev/null; "
        "for i in $(seq 1200); do [ -s dump.json ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
        "kill -TERM $pid 2>/dev/null; wait $pid; }";
    const int status = std::system(script.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << FileText(dir.path() / "err");
    EXPECT_EQ(FileText(dir.path() / "err"), "");
    const std::string dump = FileText(dir.path() / "dump.json");
    EXPECT_EQ(dump.rfind("{\"current_mode\": 10,", 0), 0u) << dump.substr(0, 80);
}

} // namespace
