/*
 * A worker thread polls a UDP and a TCP loopback socket that share one port number, and handles
 * one datagram or connection at a time. A datagram is recorded and answered with a frame chosen by
 * the current answer; a connection is recorded and sent a size reply followed by the file. The
 * setters and getters run on the test's thread and share settings and records with the worker
 * under one mutex, so a setting takes effect with the next contact the worker takes up. The
 * destructor stops and joins the worker before it closes the sockets.
 */
#include "UpdateTestServer.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The identification the server puts in an ordinary reply: never a test client's.
constexpr ProcessorId kServerIdentification{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

// Mark, length and command fill frame bytes 0 to 4, so the seven leading payload bytes put the
// identification at 12 to 19, and the token runs from byte 20 to the CRC.
std::vector<uint8_t> queryReply(FrameMark mark, bool update, const ProcessorId &id, const std::vector<uint8_t> &token)
{
    // Frame bytes 5..19: the flag, six spare bytes, the identification.
    std::vector<uint8_t> payload{uint8_t(update ? 1 : 0), 0, 0, 0, 0, 0, 0};
    payload.insert(payload.end(), id.begin(), id.end());
    payload.insert(payload.end(), token.begin(), token.end());
    return BuildUpdateFrame(mark, CMD_UPDATE_REPLY, payload);
}
// An update reply one byte short: the whole frame, CRC included, is valid for the length it
// claims, and its missing last byte is 0, what the client's receive buffer holds past the
// datagram. Only the check of the length against the bytes received can refuse it.
std::vector<uint8_t> shortOfWholeFrame(FrameMark mark, std::vector<uint8_t> token)
{
    // Two more token bytes, tried until the CRC's low byte, the frame's last, comes out 0.
    token.insert(token.end(), 2, 0);
    // The counter is wider than 16 bits on purpose: a uint16_t could never pass 0xFFFF, and the
    // loop would not end if no value fitted.
    for (unsigned extra = 0; extra <= 0xFFFF; ++extra) {
        token[token.size() - 2] = uint8_t(extra >> 8);
        token.back() = uint8_t(extra);
        std::vector<uint8_t> whole = queryReply(mark, true, kServerIdentification, token);
        if (whole.back() == 0) {
            // The length field was written for the whole frame and still counts the byte dropped
            // here.
            whole.pop_back();
            return whole;
        }
    }
    throw std::logic_error("no token byte gives the reply a CRC ending in 0");
}
} // namespace

// A port_ of 0 means no pair of sockets is bound yet. With port 0 the kernel picks the TCP number,
// and another process may hold the same number for UDP; then both sockets are closed and a new
// number is tried, up to 50 times.
UpdateTestServer::UpdateTestServer(FrameMark mark, uint16_t port) : mark_(mark)
{
    // A free TCP port first (or the one given), then the UDP socket on the same number.
    for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1; // a fixed port is free again while closed connections linger
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        socklen_t size = sizeof address;
        // getsockname writes the number the kernel chose back into address, which the UDP bind
        // below then reuses.
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
            ::close(listener_);
            continue;
        }
        udp_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (::bind(udp_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            port_ = ntohs(address.sin_port);
        } else {
            ::close(udp_);
            ::close(listener_);
        }
    }
    if (port_ == 0)
        throw std::runtime_error("no loopback port for the update test server");
    // Started last, when both sockets are bound; thread_ is also the last member declared, so
    // everything run() touches is already constructed.
    thread_ = std::thread([this] { run(); });
}

UpdateTestServer::~UpdateTestServer()
{
    // The worker notices the flag after a poll of at most 50 ms or between two pieces of a
    // download, but a connection that sends no request can hold it for up to 5 s. Joining first
    // keeps it from using a closed descriptor.
    stop_ = true;
    thread_.join();
    ::close(udp_);
    ::close(listener_);
}

void UpdateTestServer::SetAnswer(Answer answer, std::vector<uint8_t> token)
{
    std::lock_guard lock(mutex_);
    answer_ = answer;
    token_ = std::move(token);
}

void UpdateTestServer::SetDownload(std::vector<uint8_t> file, uint64_t announced)
{
    std::lock_guard lock(mutex_);
    file_ = std::move(file);
    announced_ = announced;
}

void UpdateTestServer::SetPace(size_t piece, std::chrono::milliseconds pause)
{
    std::lock_guard lock(mutex_);
    // A piece of 0, the initial value, means the download is not split.
    piece_ = piece;
    pause_ = pause;
}

std::vector<UpdateTestServer::Received> UpdateTestServer::Queries() const
{
    std::lock_guard lock(mutex_);
    return queries_;
}

std::vector<std::vector<uint8_t>> UpdateTestServer::DownloadRequests() const
{
    std::lock_guard lock(mutex_);
    return downloads_;
}

int UpdateTestServer::Contacts() const
{
    std::lock_guard lock(mutex_);
    return contacts_;
}

void UpdateTestServer::run()
{
    while (!stop_) {
        pollfd entries[2] = {{udp_, POLLIN, 0}, {listener_, POLLIN, 0}};
        // The timeout bounds how long an idle worker overlooks stop_; a timeout and an error both
        // lead back to that check.
        if (::poll(entries, 2, 50) <= 0)
            continue;
        if (entries[0].revents & POLLIN) {
            std::vector<uint8_t> query(2048);
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            const ssize_t count =
                ::recvfrom(udp_, query.data(), query.size(), 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            // A count of 0 is an empty datagram, which is recorded and answered like any other.
            if (count >= 0) {
                query.resize(size_t(count));
                answerQuery(query, &from, fromLength);
            }
        }
        if (entries[1].revents & POLLIN) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                serveDownload(connection);
                ::close(connection);
            }
        }
    }
}

void UpdateTestServer::answerQuery(const std::vector<uint8_t> &query, const void *from, unsigned fromLength)
{
    std::vector<uint8_t> reply;
    {
        std::lock_guard lock(mutex_);
        ++contacts_;
        queries_.push_back({query, std::chrono::steady_clock::now()});
        ProcessorId asked{};
        // A query shorter than 20 bytes does not reach the end of the identification, so asked
        // stays all zero.
        if (query.size() >= 20)
            std::copy(query.begin() + 12, query.begin() + 20, asked.begin());
        switch (answer_) {
        // The query has been counted and recorded by now, so a test can see it although no reply
        // goes out.
        case Answer::Silent:
            return;
        case Answer::NoUpdate:
            reply = queryReply(mark_, false, kServerIdentification, token_);
            break;
        case Answer::Update:
            reply = queryReply(mark_, true, kServerIdentification, token_);
            break;
        case Answer::OwnIdentification:
            reply = queryReply(mark_, true, asked, token_);
            break;
        case Answer::LengthBeyondBytes:
            reply = shortOfWholeFrame(mark_, token_);
            break;
        }
    }
    ::sendto(udp_, reply.data(), reply.size(), 0, static_cast<const sockaddr *>(from), socklen_t(fromLength));
}

void UpdateTestServer::serveDownload(int connection)
{
    std::vector<uint8_t> request(2048);
    pollfd entry{connection, POLLIN, 0};
    if (::poll(&entry, 1, 5000) <= 0)
        return;
    const ssize_t count = ::recv(connection, request.data(), request.size(), 0);
    std::vector<uint8_t> out;
    size_t first = 0, piece = 0;
    std::chrono::milliseconds pause{0};
    {
        std::lock_guard lock(mutex_);
        ++contacts_;
        // A failed recv returns -1, which is recorded as an empty request.
        request.resize(size_t(std::max<ssize_t>(count, 0)));
        downloads_.push_back(request);
        std::vector<uint8_t> size;
        // Five bytes, highest first: 1000 is 0x3E8 and gives 0, 0, 0, 3, 0xE8.
        for (int shift = 32; shift >= 0; shift -= 8)
            size.push_back(uint8_t(announced_ >> shift));
        // Frame bytes 5..10: a spare byte, then the 40-bit size.
        std::vector<uint8_t> payload{0};
        payload.insert(payload.end(), size.begin(), size.end());
        out = BuildUpdateFrame(mark_, CMD_DOWNLOAD_REPLY, payload);
        // Paced or not, the reply goes out whole with the file's first piece.
        first = out.size() + (piece_ ? piece_ : file_.size());
        // Appended after first was computed, while out held the 13-byte reply alone. With a piece
        // of 1000 the first send is 1013 bytes and the later ones 1000.
        out.insert(out.end(), file_.begin(), file_.end());
        piece = piece_ ? piece_ : out.size();
        pause = pause_;
    }
    for (size_t done = 0; done < out.size() && !stop_;) {
        const size_t want = done == 0 ? std::min(first, out.size()) : std::min(piece, out.size() - done);
        // MSG_NOSIGNAL turns a client that hung up into an error return; without it SIGPIPE would
        // end the test process.
        const ssize_t sent = ::send(connection, out.data() + done, want, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        // send may take fewer bytes than asked, so the position moves by what was really sent.
        done += size_t(sent);
        std::this_thread::sleep_for(pause);
    }
}
