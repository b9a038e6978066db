// Datagram and stream sockets for the update check: name resolution, a connected UDP socket, a
// TCP connection with no-delay, and waits that a stop flag can cut short. C++ only.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The Windows build starts its socket library and asks for version 2.0; other systems need
// nothing and always report Ready.
enum class SocketLibrary { Ready, Failed, WrongVersion };
SocketLibrary StartSocketLibrary();

// An IPv4 or IPv6 address with its port, as the operating system stores it.
struct NetAddress {
    alignas(16) std::array<uint8_t, 128> storage{};
    unsigned length = 0;
    int family = 0;
};

// The first address of a host name (or a numeric address), with the port. nullopt when the name
// cannot be resolved. May block for as long as the resolver takes.
std::optional<NetAddress> ResolveHostName(const std::string &host, uint16_t port);

enum class WaitResult { Ready, TimedOut, Cancelled, Failed };

// One socket; closed when the object goes away or on Close().
class NetSocket {
public:
    NetSocket() = default;
    ~NetSocket();
    NetSocket(NetSocket &&other) noexcept;
    NetSocket &operator=(NetSocket &&other) noexcept;
    NetSocket(const NetSocket &) = delete;
    NetSocket &operator=(const NetSocket &) = delete;

    // A UDP socket connected to the address: it sends there and the system hands it datagrams
    // from that address and port only. Invalid on failure.
    static NetSocket OpenUdp(const NetAddress &peer);
    // A TCP connection to the address with the no-delay option. Gives up after timeoutMs or when
    // *cancel becomes true. Invalid on failure.
    static NetSocket ConnectTcp(const NetAddress &peer, int timeoutMs, const std::atomic<bool> *cancel);

    bool Valid() const { return fd_ >= 0; }
    // Sends every byte (a datagram in one piece on UDP). False on any failure.
    bool Send(std::span<const uint8_t> bytes);
    // Waits until data (or the end of the stream, or an error) can be read: at most timeoutMs,
    // and no longer than about 100 ms after *cancel becomes true.
    WaitResult WaitReadable(int timeoutMs, const std::atomic<bool> *cancel);
    // Reads what is there, at most capacity bytes, without waiting: the count, 0 at the end of
    // a stream, -1 on an error or when nothing is there.
    long Receive(uint8_t *buffer, size_t capacity);
    void Close();

private:
    explicit NetSocket(int fd) : fd_(fd) {}
    int fd_ = -1;
};
