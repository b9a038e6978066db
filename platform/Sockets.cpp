/*
 * Provides name resolution and UDP and TCP sockets on top of the POSIX calls. A host name is first
 * turned into a stored address, which is then used to open a socket; the socket object owns the
 * descriptor and closes it. Connecting and waiting for data share one polling loop with a deadline
 * and an optional stop flag. Reading never waits by itself, so callers wait for readability first.
 * Failures show as an invalid socket, an empty optional or a failing result, not as exceptions
 * thrown here.
 */
#include "platform/Sockets.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A stop flag is looked at this often during a long wait.
constexpr int CANCEL_SLICE = 100;

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load();
}

// Polls one descriptor for the events until the deadline; cut short by the flag.
WaitResult waitFor(int fd, short events, int timeoutMs, const std::atomic<bool> *cancel)
{
    // The steady clock keeps the deadline right when the system time is changed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    for (;;) {
        // Tested before polling, so a flag that is already set wins even when data is ready.
        if (cancelled(cancel))
            return WaitResult::Cancelled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 && timeoutMs > 0)
            return WaitResult::TimedOut;
        pollfd entry{fd, events, 0};
        // Long waits are cut into slices: 250 ms becomes about 100, 100 and 50, with the flag
        // checked between them. A timeout of zero polls once without waiting.
        const int ready = ::poll(&entry, 1, int(std::clamp<long long>(left, 0, CANCEL_SLICE)));
        // Errors and hang-ups count as ready too; the call that follows finds out which it was.
        if (ready > 0)
            return WaitResult::Ready;
        if (ready < 0 && errno != EINTR)
            return WaitResult::Failed;
        if (timeoutMs <= 0)
            return WaitResult::TimedOut;
    }
}

const sockaddr *asSockaddr(const NetAddress &peer)
{
    return reinterpret_cast<const sockaddr *>(peer.storage.data());
}

} // namespace

SocketLibrary StartSocketLibrary()
{
    return SocketLibrary::Ready;
}

std::optional<NetAddress> ResolveHostName(const std::string &host, uint16_t port)
{
    if (host.empty())
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type avoids a repeated entry per type. The stored address does not record
    // the type, so it serves TCP as well.
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return std::nullopt;
    std::optional<NetAddress> address;
    // Takes the first IPv4 or IPv6 entry that fits the storage. The bytes are copied because the
    // list is freed below.
    for (addrinfo *entry = found; entry && !address; entry = entry->ai_next) {
        if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) ||
            entry->ai_addrlen > sizeof(NetAddress::storage))
            continue;
        NetAddress result;
        std::memcpy(result.storage.data(), entry->ai_addr, entry->ai_addrlen);
        result.length = unsigned(entry->ai_addrlen);
        result.family = entry->ai_family;
        address = result;
    }
    ::freeaddrinfo(found);
    return address;
}

NetSocket::~NetSocket()
{
    Close();
}

// Leaves the source without a descriptor, so that only one object closes it.
NetSocket::NetSocket(NetSocket &&other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

NetSocket &NetSocket::operator=(NetSocket &&other) noexcept
{
    // Without this test, assigning a socket to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void NetSocket::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

NetSocket NetSocket::OpenUdp(const NetAddress &peer)
{
    NetSocket socket(::socket(peer.family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket.Valid())
        return socket;
    // Connecting a datagram socket sends nothing; it only fixes the peer, so success does not show
    // that the peer answers.
    if (::connect(socket.fd_, asSockaddr(peer), socklen_t(peer.length)) != 0)
        socket.Close();
    return socket;
}

NetSocket NetSocket::ConnectTcp(const NetAddress &peer, int timeoutMs, const std::atomic<bool> *cancel)
{
    // Non-blocking, so that connect returns at once with EINPROGRESS and the wait below can apply
    // the timeout and the stop flag.
    NetSocket socket(::socket(peer.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.Valid())
        return socket;
    const int on = 1;
    ::setsockopt(socket.fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(socket.fd_, asSockaddr(peer), socklen_t(peer.length)) != 0) {
        if (errno != EINPROGRESS || waitFor(socket.fd_, POLLOUT, timeoutMs, cancel) != WaitResult::Ready) {
            socket.Close();
            return socket;
        }
        // The socket also becomes writable when the connection attempt fails, so SO_ERROR has to
        // tell success (0) from refusal.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            socket.Close();
            return socket;
        }
    }
    // Blocking from here on: every read is preceded by a bounded wait.
    ::fcntl(socket.fd_, F_SETFL, ::fcntl(socket.fd_, F_GETFL) & ~O_NONBLOCK);
    return socket;
}

bool NetSocket::Send(std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (Valid() && done < bytes.size()) {
        // MSG_NOSIGNAL makes a connection closed by the peer return an error instead of raising
        // SIGPIPE, which would end the process by default. A stream may take only part of the
        // bytes, and the loop sends the rest. An empty span on a valid socket returns true without
        // sending anything.
        const ssize_t count = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (count > 0)
            done += size_t(count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return Valid() && done == bytes.size();
}

WaitResult NetSocket::WaitReadable(int timeoutMs, const std::atomic<bool> *cancel)
{
    if (!Valid())
        return WaitResult::Failed;
    return waitFor(fd_, POLLIN, timeoutMs, cancel);
}

long NetSocket::Receive(uint8_t *buffer, size_t capacity)
{
    if (!Valid())
        return -1;
    for (;;) {
        // Never waits: a datagram that a wait reported may be dropped before it is read (a bad
        // checksum), and a blocking read would then outlast any stop.
        const ssize_t count = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        // A would-block result also becomes -1, so callers cannot tell it from an error by the
        // value. On UDP, 0 can also mean an empty datagram.
        return count < 0 ? -1 : long(count);
    }
}
