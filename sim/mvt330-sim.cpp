// mvt330-sim: the simulated processor as a separate process, served over the report bridge on
// 127.0.0.1 until SIGINT or SIGTERM.
#include "sim/Bridge.h"
#include "sim/SimulatedHidBackend.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

void usage(FILE *out)
{
    std::fprintf(out, "Usage: mvt330-sim --listen PORT [options]\n"
                      "Serves a simulated MVT330 processor over the report bridge on 127.0.0.1:PORT\n"
                      "until interrupted.\n"
                      "\n"
                      "Options:\n"
                      "  --listen PORT     TCP port on 127.0.0.1 (0 picks a free one, printed at start)\n"
                      "  --lock MODE       lock mode MODE (1..16); may be given more than once\n"
                      "  --mode MODE       start in mode MODE (1..16) instead of mode 1\n"
                      "  --model-id ID     report model id ID instead of 146\n"
                      "  --help            show this text\n");
}

bool parseNumber(const char *text, long low, long high, long &value)
{
    char *end = nullptr;
    value = std::strtol(text, &end, 0);
    return end != text && *end == '\0' && value >= low && value <= high;
}

} // namespace

int main(int argc, char **argv)
{
    long port = -1;
    long model = SimulatedProcessor::MODEL_ID;
    long mode = 1;
    uint32_t locked = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        const bool hasValue = i + 1 < argc;
        if (arg == "--listen" && hasValue && parseNumber(argv[i + 1], 0, 65535, value)) {
            port = value;
        } else if (arg == "--lock" && hasValue && parseNumber(argv[i + 1], 1, MODE_COUNT, value)) {
            locked |= 1u << value;
        } else if (arg == "--mode" && hasValue && parseNumber(argv[i + 1], 1, MODE_COUNT, value)) {
            mode = value;
        } else if (arg == "--model-id" && hasValue && parseNumber(argv[i + 1], 0, 65535, value)) {
            model = value;
        } else {
            std::fprintf(stderr, "mvt330-sim: bad argument '%s'\n\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        ++i;
    }
    if (port < 0) {
        usage(stderr);
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    SimulatedHidBackend device;
    device.Processor().SetModelId(uint16_t(model));
    device.Processor().SetLockedModes(locked);
    device.Processor().SetRegister(REG_CURRENT_MODE, uint16_t(mode));

    BridgeServer server(device);
    if (!server.Start(uint16_t(port))) {
        std::fprintf(stderr, "mvt330-sim: cannot listen on 127.0.0.1:%ld: %s\n", port, server.Error().c_str());
        return 1;
    }
    std::printf("mvt330-sim: serving on 127.0.0.1:%u\n", unsigned(server.Port()));
    std::fflush(stdout);
    while (!g_stop)
        usleep(100 * 1000);
    server.Stop();
    std::printf("mvt330-sim: stopped\n");
    return 0;
}
