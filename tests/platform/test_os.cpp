// The operating-system layer below the update check: a socket read that never waits, and
// permissions set on the file that was written, not on whatever its name now stands for.
#include "TempDir.h"
#include "platform/NewFile.h"
#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A read that finds nothing returns at once: a datagram reported by a wait and dropped before
// the read (a bad checksum) must not hold the update thread past a stop.
TEST(NetSocketTest, ReceiveWithNothingThereDoesNotWait)
{
    const int peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(peer, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(peer, reinterpret_cast<sockaddr *>(&address), size), 0);
    ASSERT_EQ(::getsockname(peer, reinterpret_cast<sockaddr *>(&address), &size), 0);
    const auto server = ResolveHostName("127.0.0.1", ntohs(address.sin_port));
    ASSERT_TRUE(server);
    NetSocket udp = NetSocket::OpenUdp(*server);
    ASSERT_TRUE(udp.Valid());
    // Where the client's datagrams come from, for the rescue below.
    ASSERT_TRUE(udp.Send(std::vector<uint8_t>{1}));
    sockaddr_in client{};
    socklen_t clientSize = sizeof client;
    uint8_t byte = 0;
    ASSERT_EQ(::recvfrom(peer, &byte, 1, 0, reinterpret_cast<sockaddr *>(&client), &clientSize), 1);

    auto read = std::async(std::launch::async, [&udp] {
        std::vector<uint8_t> buffer(64);
        return udp.Receive(buffer.data(), buffer.size());
    });
    // A read that waits would be ended by this datagram and return its 5 bytes instead of -1.
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const uint8_t rescue[5] = {};
        ::sendto(peer, rescue, sizeof rescue, 0, reinterpret_cast<sockaddr *>(&client), clientSize);
    }
    EXPECT_EQ(read.get(), -1);
    ::close(peer);
}

TEST(NewFileWriterTest, PermissionsGoToTheOpenFileNotToItsName)
{
    TempDir dir;
    const fs::path name = dir.path() / "staged";
    const fs::path moved = dir.path() / "moved";
    NewFileWriter writer;
    ASSERT_TRUE(writer.Create(name));
    ASSERT_TRUE(writer.Append(std::vector<uint8_t>{1, 2, 3}));
    // The name now stands for another file.
    fs::rename(name, moved);
    ASSERT_EQ(WriteNewFile(name, std::vector<uint8_t>{9}), NewFileResult::Written);
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write);

    const fs::perms wanted = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    ASSERT_TRUE(writer.SetPermissions(wanted));
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(fs::status(moved).permissions(), wanted);
    EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(NewFileWriter().SetPermissions(wanted)); // no file open
}
