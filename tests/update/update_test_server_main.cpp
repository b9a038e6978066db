// mvt330-update-test-server: the tests' update server as a program, to try the console's update
// check by hand. Loopback only.
//   mvt330-update-test-server [--port N] [--mark XY] [--answer none|update|own|silent]
//                             [--file SIGNED_FILE] [--cut BYTES] [--pace BYTES_PER_10_MS]
#include "UpdateTestServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {
// Written by the signal handlers and polled by main's loop. A handler may do little more than
// store into a volatile sig_atomic_t, so printing and shutdown stay in main.
volatile std::sig_atomic_t stopping = 0;
}

int main(int argc, char **argv)
{
    uint16_t port = kUpdatePort;
    FrameMark mark{'M', 'V'};
    auto answer = UpdateTestServer::Answer::Update;
    std::vector<uint8_t> file;
    long cut = -1;
    long pace = 0;
    // Options and values come in pairs, so i moves by two and a last argument without a value is
    // left unread.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--port")
            port = uint16_t(std::atoi(value.c_str()));
        else if (option == "--mark" && ParseFrameMark(value))
            mark = *ParseFrameMark(value);
        else if (option == "--answer")
            answer = value == "none"     ? UpdateTestServer::Answer::NoUpdate
                     : value == "own"    ? UpdateTestServer::Answer::OwnIdentification
                     : value == "silent" ? UpdateTestServer::Answer::Silent
                                         : UpdateTestServer::Answer::Update;
        else if (option == "--file") {
            std::ifstream in(value, std::ios::binary);
            file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (option == "--cut") {
            cut = std::atol(value.c_str());
        } else if (option == "--pace") {
            pace = std::atol(value.c_str());
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    UpdateTestServer server(mark, port);
    server.SetAnswer(answer, {0x10, 0x20, 0x30});
    // The length is taken before the cut, so a 1000-byte file with --cut 400 reaches SetDownload
    // as 400 bytes together with the size 1000. A cut below zero or not below the file's length
    // leaves the file whole.
    const uint64_t size = file.size();
    if (cut >= 0 && size_t(cut) < file.size())
        file.resize(size_t(cut));
    server.SetDownload(file, size);
    if (pace > 0)
        server.SetPace(size_t(pace), std::chrono::milliseconds(10));
    std::printf("update test server on 127.0.0.1:%u\n", unsigned(server.Port()));
    // Shows the port at once even when standard output is a pipe and therefore fully buffered.
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { stopping = 1; });
    std::signal(SIGTERM, [](int) { stopping = 1; });
    // Number of queries already printed. Each round starts at this index, so a query is reported
    // once, within about 100 ms of its arrival.
    size_t seen = 0;
    while (!stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto queries = server.Queries();
        for (; seen < queries.size(); ++seen)
            std::printf("query %zu (%zu bytes), downloads %zu\n", seen + 1, queries[seen].bytes.size(),
                        server.DownloadRequests().size());
        std::fflush(stdout);
    }
    return 0;
}
