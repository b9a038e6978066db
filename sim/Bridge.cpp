// Both ends of the report bridge on POSIX sockets. Every socket is non-blocking and every wait
// goes through poll() with a deadline, so no call here blocks for good.
#include "sim/Bridge.h"

#include "common/CommandLine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int POLL_STEP_MS = 50; // how quickly the server notices Stop()
constexpr int DEVICE_READ_MS = 20;
constexpr int CONNECT_TIMEOUT_MS = 500;
constexpr int HEADER_TIMEOUT_MS = 500;
constexpr int SEND_TIMEOUT_MS = 1000; // a peer that takes nothing for this long is gone

// Never negative, because poll() would take a negative timeout as no limit. The cast drops
// fractions, so with 0.9 ms left this already gives 0 and the caller gives up.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

void prepareSocket(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Records are small and each one is a report that is waited for: no coalescing.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Sends all bytes before the deadline; false when the peer is gone or takes nothing in time.
bool sendAll(int fd, const uint8_t *data, size_t length, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, which by default ends the process.
        const ssize_t n = send(fd, data + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const int left = remainingMs(deadline);
        if (left == 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, left) < 0 && errno != EINTR)
            return false;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
    }
    return true;
}

enum class Received { Data, Nothing, Closed };

// One non-blocking receive into buffer[fill..size).
Received receiveSome(int fd, uint8_t *buffer, size_t &fill, size_t size)
{
    // Callers keep fill below size: a receive of zero bytes returns 0, which would be taken for a
    // closed connection.
    const ssize_t n = recv(fd, buffer + fill, size - fill, MSG_DONTWAIT);
    if (n > 0) {
        fill += size_t(n);
        return Received::Data;
    }
    if (n == 0)
        return Received::Closed;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Received::Nothing : Received::Closed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Server

BridgeServer::BridgeServer(HidBackend &device, uint16_t vendorId, uint16_t productId)
    : device_(device), vendorId_(vendorId), productId_(productId)
{
}

BridgeServer::~BridgeServer()
{
    Stop();
}

bool BridgeServer::Start(uint16_t port)
{
    // A joinable thread is the sign of a running server. Assigning a new thread over it below
    // would terminate the program.
    if (acceptThread_.joinable()) {
        error_ = "already running";
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        error_ = std::strerror(errno);
        close(fd);
        return false;
    }
    // A client can vanish between poll() and accept4(). On a blocking listener accept4() would
    // then wait for the next client, and Stop() would hang in join().
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    listener_ = fd;
    port_ = ntohs(address.sin_port);
    stopping_ = false;
    error_.clear();
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void BridgeServer::Stop()
{
    if (!acceptThread_.joinable())
        return;
    stopping_ = true;
    // The thread polls listener_ until it ends, so the descriptor is closed only after the join.
    // Otherwise its number could be reused for another file while it is still being polled.
    acceptThread_.join();
    close(listener_);
    listener_ = -1;
    port_ = 0;
}

void BridgeServer::acceptLoop()
{
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, POLL_STEP_MS) <= 0 || !(p.revents & POLLIN))
            continue;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        prepareSocket(client);
        serve(client);
        shutdown(client, SHUT_RDWR);
        close(client);
    }
}

void BridgeServer::serve(int client)
{
    const std::vector<std::string> paths = device_.Enumerate(vendorId_, productId_);
    if (paths.empty() || !device_.Open(paths.front()))
        return; // no device: the closed connection tells the client so
    // The header goes out only after the device has opened, so a client that receives it knows a
    // device is there. Vendor id 0x1234 is sent as 0x12, 0x34.
    const uint8_t header[BRIDGE_HEADER_SIZE] = {uint8_t(vendorId_ >> 8), uint8_t(vendorId_), uint8_t(productId_ >> 8),
                                                uint8_t(productId_)};
    if (!sendAll(client, header, sizeof header, SEND_TIMEOUT_MS)) {
        device_.Close();
        return;
    }

    hasClient_ = true;
    std::atomic<bool> sessionOver{false};
    // The reader thread borrows client and sessionOver from this call, so every path from here on
    // must reach join() before returning. Either side sets sessionOver to end the other.
    std::thread reader([&] { deviceToClient(client, sessionOver); });

    uint8_t record[BRIDGE_RECORD_SIZE];
    size_t fill = 0;
    while (!stopping_ && !sessionOver) {
        // A second client waits in the listen queue until this session ends.
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, POLL_STEP_MS) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        if (receiveSome(client, record, fill, sizeof record) == Received::Closed)
            break;
        // TCP keeps no record boundaries, so a record may come in pieces: 40 bytes and then 25
        // make one 65-byte write to the device.
        if (fill == sizeof record) {
            fill = 0;
            if (device_.Write(record, sizeof record) < 0)
                break;
        }
    }
    // The reader must have left device_.Read() before the device is closed, and must no longer
    // send when acceptLoop() closes the client socket.
    sessionOver = true;
    reader.join();
    device_.Close();
    hasClient_ = false;
}

void BridgeServer::deviceToClient(int client, std::atomic<bool> &sessionOver)
{
    uint8_t record[BRIDGE_RECORD_SIZE];
    while (!stopping_ && !sessionOver) {
        // The full record is sent even when the device returned fewer bytes; clearing it keeps
        // bytes of the previous report out of the tail.
        std::memset(record, 0, sizeof record);
        const int n = device_.Read(record, sizeof record, DEVICE_READ_MS);
        if (n < 0 || (n > 0 && !sendAll(client, record, sizeof record, SEND_TIMEOUT_MS)))
            break;
    }
    sessionOver = true;
}

// ---------------------------------------------------------------------------------------------
// Client

BridgeBackend::BridgeBackend(std::string address) : address_(std::move(address)) {}

BridgeBackend::~BridgeBackend()
{
    disconnect();
}

bool BridgeBackend::connect(uint16_t vendorId, uint16_t productId)
{
    const size_t colon = address_.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string host = address_.substr(0, colon);
    if (host == "localhost")
        host = "127.0.0.1";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    const std::optional<long> port = ParseDecimal(std::string_view(address_).substr(colon + 1), 1, 65535);
    if (!port || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return false;
    address.sin_port = htons(uint16_t(*port));

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    prepareSocket(fd);
    // The socket is non-blocking, so connect() normally fails with EINPROGRESS and poll() reports
    // when the attempt is decided. ETIMEDOUT stands if that takes too long; otherwise SO_ERROR
    // replaces it, with 0 for success. The leading :: selects the system call, not this member
    // function.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        pollfd p{fd, POLLOUT, 0};
        int error = errno;
        if (error == EINPROGRESS) {
            error = ETIMEDOUT;
            if (poll(&p, 1, CONNECT_TIMEOUT_MS) > 0) {
                socklen_t length = sizeof error;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
        }
        if (error != 0) {
            close(fd);
            return false;
        }
    }

    uint8_t header[BRIDGE_HEADER_SIZE];
    size_t fill = 0;
    // While a server is busy with another client, the system still completes the connection, but
    // no header comes yet. This limit ends the wait, and Enumerate() then returns no path.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(HEADER_TIMEOUT_MS);
    while (fill < sizeof header) {
        const Received r = receiveSome(fd, header, fill, sizeof header);
        if (r == Received::Closed)
            break;
        if (r == Received::Data)
            continue;
        const int left = remainingMs(deadline);
        if (left == 0)
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, left);
    }
    // Puts the ids together high byte first, so 0x12, 0x34 gives 0x1234. A short header, as from a
    // server without a device, fails here too.
    if (fill < sizeof header || uint16_t(header[0] << 8 | header[1]) != vendorId ||
        uint16_t(header[2] << 8 | header[3]) != productId) {
        close(fd);
        return false;
    }
    socket_ = fd;
    vendorId_ = vendorId;
    productId_ = productId;
    broken_ = false;
    partialFill_ = 0;
    return true;
}

// Returns the object to its unconnected state. Clearing partialFill_ keeps half a record of the
// old connection from being joined to the first bytes of the next, and clearing open_ makes Read()
// and Write() fail until Open() is called again.
void BridgeBackend::disconnect()
{
    if (socket_ >= 0)
        close(socket_);
    socket_ = -1;
    open_ = false;
    broken_ = false;
    partialFill_ = 0;
    vendorId_ = productId_ = 0;
}

bool BridgeBackend::peerClosed()
{
    pollfd p{socket_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLERR | POLLNVAL))
        return true;
    uint8_t byte;
    // Peeking leaves the byte for Read(). While unread bytes remain the connection counts as
    // alive, even if the peer has already closed its end; recv() returns 0 only once they are used
    // up.
    const ssize_t n = recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

std::vector<std::string> BridgeBackend::Enumerate(uint16_t vendorId, uint16_t productId)
{
    if (socket_ >= 0 && (broken_ || peerClosed()))
        disconnect();
    if (socket_ < 0 && !connect(vendorId, productId))
        return {};
    if (vendorId != vendorId_ || productId != productId_)
        return {};
    return {Path()};
}

bool BridgeBackend::Open(const std::string &path)
{
    if (path != Path())
        return false;
    if (socket_ >= 0 && (broken_ || peerClosed()))
        disconnect();
    if (socket_ < 0 && !connect(MVT330_VENDOR_ID, MVT330_PRODUCT_ID))
        return false;
    open_ = true;
    return true;
}

bool BridgeBackend::IsOpen() const
{
    return open_;
}

// Collects one record in partial_ and returns it when all 65 bytes are there. A timeout in the
// middle keeps the bytes received so far and the next call goes on from them, so the stream stays
// aligned to records.
int BridgeBackend::Read(uint8_t *report, size_t size, int timeoutMs)
{
    if (!open_ || socket_ < 0 || broken_)
        return -1;
    const bool unlimited = timeoutMs < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Receives before looking at the time, so a timeout of 0 still returns a record that is
        // already waiting. At most the rest of one record is requested; later records stay in the
        // socket.
        const Received r = receiveSome(socket_, partial_, partialFill_, sizeof partial_);
        if (r == Received::Closed) {
            broken_ = true;
            return -1;
        }
        if (partialFill_ == sizeof partial_) {
            partialFill_ = 0;
            const size_t n = std::min(size, sizeof partial_);
            std::memcpy(report, partial_, n);
            return int(n);
        }
        if (r == Received::Data)
            continue;
        if (broken_)
            return -1; // the writer found the connection dead
        // Without a limit, wait in steps so that a broken connection found by Write ends it.
        const int wait = unlimited ? 100 : remainingMs(deadline);
        if (wait == 0)
            return 0;
        pollfd p{socket_, POLLIN, 0};
        poll(&p, 1, wait);
    }
}

int BridgeBackend::Write(const uint8_t *report, size_t size)
{
    if (!open_ || socket_ < 0 || broken_ || !report)
        return -1;
    uint8_t record[BRIDGE_RECORD_SIZE] = {};
    const size_t n = std::min(size, sizeof record);
    std::memcpy(record, report, n);
    // After a failed send part of a record may be out, and the peer would read the next one out of
    // step, so the connection is given up. It is only marked here, since Read() may be waiting on
    // the same socket; the next Enumerate(), Open() or Close() closes it.
    if (!sendAll(socket_, record, sizeof record, SEND_TIMEOUT_MS)) {
        broken_ = true;
        return -1;
    }
    return int(n);
}

void BridgeBackend::Close()
{
    disconnect();
}
