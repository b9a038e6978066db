// A small update server on the loopback interface for the tests: UDP and TCP on one port, the
// frames of the update protocol, and a choice of answers, damaged ones included.
#pragma once

#include "update/UpdateProtocol.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class UpdateTestServer {
public:
    enum class Answer {
        Silent,            // no reply datagram
        NoUpdate,          // command 1 with byte 5 = 0
        Update,            // command 1 with byte 5 = 1 and the token
        OwnIdentification, // the identification the query carried
        LengthBeyondBytes, // an update reply one byte short of the length it claims (and whose CRC
                           // holds for that length)
    };

    // On a free port, or on the port given.
    explicit UpdateTestServer(FrameMark mark = {'M', 'V'}, uint16_t port = 0);
    ~UpdateTestServer();
    UpdateTestServer(const UpdateTestServer &) = delete;
    UpdateTestServer &operator=(const UpdateTestServer &) = delete;

    uint16_t Port() const { return port_; }

    void SetAnswer(Answer answer, std::vector<uint8_t> token = {});
    // What a download request gets: a reply announcing `announced` bytes, then `file` (which may
    // be shorter: the connection is closed after it). The reply and the file's first bytes go out
    // in one piece, as a server writing one buffer would send them.
    void SetDownload(std::vector<uint8_t> file, uint64_t announced);
    // Sends the download in pieces of this size with a pause after each; the reply goes out with
    // the first piece.
    void SetPace(size_t piece, std::chrono::milliseconds pause);
    void SetDownload(std::vector<uint8_t> file)
    {
        const uint64_t size = file.size();
        SetDownload(std::move(file), size);
    }

    struct Received {
        std::vector<uint8_t> bytes;
        std::chrono::steady_clock::time_point when;
    };
    std::vector<Received> Queries() const;
    std::vector<std::vector<uint8_t>> DownloadRequests() const;
    // Datagrams and connections of any kind.
    int Contacts() const;

private:
    void run();
    void answerQuery(const std::vector<uint8_t> &query, const void *from, unsigned fromLength);
    void serveDownload(int connection);

    FrameMark mark_;
    int udp_ = -1, listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    Answer answer_ = Answer::NoUpdate;
    std::vector<uint8_t> token_;
    std::vector<uint8_t> file_;
    uint64_t announced_ = 0;
    size_t piece_ = 0;
    std::chrono::milliseconds pause_{0};
    std::vector<Received> queries_;
    std::vector<std::vector<uint8_t>> downloads_;
    int contacts_ = 0;
    std::thread thread_;
};
