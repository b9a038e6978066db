// The real console, started as a user starts it (on whatever display DISPLAY names):
//   bench_console start RUNS PROGRAM [ARGS...]
//       process start -> the first event-loop turn after the main window's first paint, RUNS
//       times (the program reports that moment itself when MVT330_TIMING=paint, and ends), and
//       the processor time the process used from its start to its end just after;
//   bench_console idle RUNS SECONDS PROGRAM [ARGS...]
//       once connected (the program reports it when MVT330_TIMING is set) and 3 s later, the
//       resident memory (VmRSS), then the processor time (user + system) used over SECONDS,
//       RUNS times.
// Each value is printed on a line of its own ("start 123.4", "rss 56.7", "cpu 0.31": ms, MB,
// percent of one core), then the median ("median start 123.4").
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Child {
    pid_t pid = -1;
    int err = -1; // the read end of the child's standard error
};

Child launch(char **argv, const char *timing)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("MVT330_TIMING", timing, 1);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv);
        std::perror("exec");
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Reads the child's standard error until a line "mvt330: <event> at <ms> ms"; the time, or
// nothing when the child ended first. Other lines are passed on.
std::optional<double> waitForEvent(int fd, const std::string &event)
{
    const std::string mark = "mvt330: " + event + " at ";
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        pending.append(buffer, size_t(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.rfind(mark, 0) == 0)
                return std::strtod(line.c_str() + mark.size(), nullptr);
            std::fprintf(stderr, "console: %s\n", line.c_str());
        }
    }
}

// The rest of the child's standard error, so that it never blocks on a full pipe.
void drain(int fd)
{
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

double residentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

// User and system time of the process (all its threads), in seconds.
double processorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(nameEnd + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            utime = std::strtod(field.c_str(), nullptr);
        if (n == 15)
            stime = std::strtod(field.c_str(), nullptr);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Ends the child when asked and waits for it; the processor time (user + system) it used in its
// whole life, in milliseconds.
double finish(const Child &child, bool stop)
{
    if (stop)
        kill(child.pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int usage()
{
    std::fprintf(stderr, "usage: bench_console start RUNS PROGRAM [ARGS...]\n"
                         "       bench_console idle RUNS SECONDS PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    const std::string what = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    if (what == "start") {
        std::vector<double> starts, processor;
        for (int run = 0; run < runs; ++run) {
            const double before = nowMs();
            const Child child = launch(argv + 3, "paint");
            const std::optional<double> painted = waitForEvent(child.err, "first paint");
            drain(child.err);
            processor.push_back(finish(child, !painted));
            if (!painted) {
                std::fprintf(stderr, "the console ended without reporting its first paint\n");
                return 1;
            }
            starts.push_back(*painted - before);
            std::printf("start %.1f\nstart-cpu %.1f\n", starts.back(), processor.back());
            std::fflush(stdout);
        }
        std::printf("median start %.1f\nmedian start-cpu %.1f\n", median(starts), median(processor));
        return 0;
    }
    if (what == "idle" && argc >= 5) {
        const double seconds = std::max(1.0, std::atof(argv[3]));
        std::vector<double> rss, cpu;
        for (int run = 0; run < runs; ++run) {
            const Child child = launch(argv + 4, "1");
            const std::optional<double> connected = waitForEvent(child.err, "connected");
            if (!connected) {
                finish(child, false);
                std::fprintf(stderr, "the console ended without connecting\n");
                return 1;
            }
            std::thread drainer(drain, child.err);
            // The first full read and refresh, the mode names and the idle loop's slow pace.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            rss.push_back(residentMb(child.pid));
            const double cpuBefore = processorSeconds(child.pid);
            const auto from = Clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            const double cpuAfter = processorSeconds(child.pid);
            const double wall = std::chrono::duration<double>(Clock::now() - from).count();
            cpu.push_back(100.0 * (cpuAfter - cpuBefore) / wall);
            finish(child, true);
            drainer.join();
            std::printf("rss %.1f\ncpu %.2f\n", rss.back(), cpu.back());
            std::fflush(stdout);
        }
        std::printf("median rss %.1f\nmedian cpu %.2f\n", median(rss), median(cpu));
        return 0;
    }
    return usage();
}
