// mvt330-sim: the simulated processor as a separate process, served over the report bridge on
// 127.0.0.1 until SIGINT or SIGTERM; with --dump, SIGUSR1 writes the processor's state to a file.
#include "common/CommandLine.h"
#include "sim/Bridge.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/StateDump.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {

// Reads the command line, prepares a simulated device, serves it through a bridge server and then
// waits for signals on the main thread. The order matters: signals are blocked before any server
// thread exists, and the device gets its model, locks and mode before the server starts, so the
// first client already sees them. The device is declared before the server that refers to it and
// so outlives it. SIGUSR1 asks for a dump; another awaited signal ends the loop and stops the
// server.
constexpr char PROGRAM[] = "mvt330-sim";

void usage()
{
    std::printf("Usage: mvt330-sim --listen PORT [options]\n"
                "Serves a simulated MVT330 processor over the report bridge on 127.0.0.1:PORT\n"
                "until interrupted (SIGINT or SIGTERM). The console reaches it with\n"
                "mvt330 --bridge 127.0.0.1:PORT.\n"
                "\n"
                "Options:\n"
                "  --listen PORT     TCP port on 127.0.0.1 (0 picks a free one, printed at start)\n"
                "  --lock MODE       lock mode MODE (1..16); may be given more than once\n"
                "  --mode MODE       start in mode MODE (1..16) instead of mode 1\n"
                "  --model-id ID     report model id ID instead of 146\n"
                "  --dump FILE       on SIGUSR1 write registers and mode names to FILE as JSON\n"
                "  -h, --help        show this text\n"
                "  --version         show the version\n"
                "\n"
                "Exit status:\n"
                "  0                 stopped by SIGINT or SIGTERM\n"
                "  1                 the port cannot be opened\n"
                "  2                 a command line it cannot take\n");
}

int refuse(const std::string &why)
{
    return RefuseCommandLine(PROGRAM, why);
}

// On failure value becomes 0, so callers pass a scratch variable and copy it into a setting only
// when this returns true.
bool parseNumber(const char *text, long low, long high, long &value)
{
    const std::optional<long> number = ParseDecimal(text, low, high);
    value = number.value_or(0);
    return number.has_value();
}

} // namespace

int main(int argc, char **argv)
{
    // -1 means no port was given; 0 cannot serve for that, since it asks for a free port.
    long port = -1;
    long model = SimulatedProcessor::MODEL_ID;
    long mode = 1;
    uint32_t locked = 0;
    std::string dumpPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        // Seen only where an option may stand: in "--listen --help" the second word is taken as
        // the port and refused. Arguments are handled in order, so an earlier bad one is reported
        // first.
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (arg == "--version")
            return PrintProgramVersion(PROGRAM);
        const bool known =
            arg == "--listen" || arg == "--lock" || arg == "--mode" || arg == "--model-id" || arg == "--dump";
        if (!known)
            return LooksLikeOption(arg) ? RefuseUnknownOption(PROGRAM, arg)
                                        : refuse("unexpected argument '" + arg + "'");
        if (i + 1 >= argc)
            return refuse(arg + " needs a value");
        const char *text = argv[i + 1];
        // A value that fails its check matches none of the other option names and falls through to
        // the last branch, which reports it. A repeated option replaces the earlier value, except
        // that locks add up.
        if (arg == "--listen" && parseNumber(text, 0, 65535, value)) {
            port = value;
        } else if (arg == "--lock" && parseNumber(text, 1, MODE_COUNT, value)) {
            // Mode m is bit m and bit 0 stays unused: --lock 1 --lock 16 gives 0x10002.
            locked |= 1u << value;
        } else if (arg == "--mode" && parseNumber(text, 1, MODE_COUNT, value)) {
            mode = value;
        } else if (arg == "--model-id" && parseNumber(text, 0, 65535, value)) {
            model = value;
        } else if (arg == "--dump" && text[0] != '\0') {
            dumpPath = text;
        } else {
            return refuse("bad value '" + std::string(text) + "' for " + arg);
        }
        // Steps over the value; the loop's own increment steps over the option.
        ++i;
    }
    if (port < 0)
        return refuse("--listen PORT is needed");

    // The signals are taken by sigwait below, one at a time, on this thread alone: blocked here
    // before the server starts its threads, which inherit the mask. No handler runs, and the
    // state is read between signals through the processor's own lock.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    SimulatedHidBackend device;
    device.Processor().SetModelId(uint16_t(model));
    device.Processor().SetLockedModes(locked);
    // Only the register is set and no stored set is loaded. On a fresh processor that equals a
    // recall, since each stored set is the factory set with its mode number. A later FactoryReset
    // would undo all three settings.
    device.Processor().SetRegister(REG_CURRENT_MODE, uint16_t(mode));

    BridgeServer server(device);
    if (!server.Start(uint16_t(port))) {
        std::fprintf(stderr, "mvt330-sim: cannot listen on 127.0.0.1:%ld: %s\n", port, server.Error().c_str());
        return 1;
    }
    // Prints the server's port rather than the requested one, which may have been 0.
    std::printf("mvt330-sim: serving on 127.0.0.1:%u\n", unsigned(server.Port()));
    // Output to a pipe is held back in a buffer; without the flush a script waiting for the port
    // would not see this line.
    std::fflush(stdout);
    for (;;) {
        int signal = 0;
        // A failing sigwait also ends the loop. Signals of one kind do not queue, so several
        // SIGUSR1 arriving during a dump lead to one more dump, not several.
        if (sigwait(&signals, &signal) != 0 || signal != SIGUSR1)
            break;
        // Without --dump the signal is taken and dropped; since it is blocked, its default action
        // of ending the process does not happen.
        if (dumpPath.empty())
            continue;
        std::string error;
        // The snapshot is a copy, so slow file writing does not hold up the device. A failed dump
        // is reported and serving goes on.
        if (WriteFileReplacing(dumpPath, StateDumpJson(device.Processor().Snapshot()), error))
            std::printf("mvt330-sim: state written to %s\n", dumpPath.c_str());
        else
            std::fprintf(stderr, "mvt330-sim: cannot write %s: %s\n", dumpPath.c_str(), error.c_str());
        std::fflush(stdout);
    }
    server.Stop();
    std::printf("mvt330-sim: stopped\n");
    return 0;
}
