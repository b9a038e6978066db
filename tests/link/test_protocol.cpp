// The receive buffer and the packet builders, with a recorded session replayed.
#include "link/Protocol.h"

#include "HexBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

struct Link {
    RegisterImage image;
    LinkState state;
    FrameReceiver receiver{image, state};
    void receive(const Bytes &bytes) { receiver.ReceiveBytes(bytes.data(), bytes.size()); }
};

} // namespace

TEST(Frames, ChunkingDoesNotMatter)
{
    const Bytes a = BuildFrame(CMD_READ, {0x00, 0x30, 0x02, 0x58});
    const Bytes b = BuildFrame(CMD_READ, {0x00, 0x31, 0x01, 0xF4});

    Link one;
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    one.receive(both);
    EXPECT_EQ(one.image.GetRegister(48), 600);
    EXPECT_EQ(one.image.GetRegister(49), 500);
    EXPECT_EQ(one.receiver.Buffered(), 0u);

    Link three;
    three.receive(Bytes(a.begin(), a.begin() + 2));
    three.receive(Bytes(a.begin() + 2, a.begin() + 5));
    EXPECT_EQ(three.image.Slot(48).received.load(), 0) << "not before the last byte";
    three.receive(Bytes(a.begin() + 5, a.end()));
    EXPECT_EQ(three.image.GetRegister(48), 600);
}

// The same reply twice, the second copy a byte at a time: the first copy's bytes still lie in the
// buffer beyond the fill count, and the second copy is taken at its own last byte, not before.
TEST(Frames, ARepeatedReplyIsTakenAtItsOwnLastByte)
{
    const Bytes reply = BuildFrame(CMD_READ, {0x00, 0x30, 0x02, 0x58});
    Link link;
    link.receive(reply);
    ASSERT_EQ(link.image.Slot(48).received.load(), 1);
    link.image.Slot(48).received = 0;
    for (size_t k = 0; k + 1 < reply.size(); ++k) {
        link.receive(Bytes{reply[k]});
        ASSERT_EQ(link.image.Slot(48).received.load(), 0) << "taken after byte " << k;
    }
    link.receive(Bytes{reply.back()});
    EXPECT_EQ(link.image.Slot(48).received.load(), 1);
    EXPECT_EQ(link.receiver.Buffered(), 0u);
}

TEST(Frames, DamageAndNoiseAreSkipped)
{
    const Bytes good = BuildFrame(CMD_READ, {0x00, 0x30, 0x02, 0x58});
    Bytes bad = good;
    bad[4] ^= 0x01;
    Link link;
    // Noise with a false start byte, a damaged frame, then the good one.
    Bytes stream = hex("80 02 13 11");
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.insert(stream.end(), good.begin(), good.end());
    link.receive(stream);
    EXPECT_EQ(link.image.GetRegister(48), 600);
    EXPECT_EQ(link.image.CountReceived(), 1);

    // Registers beyond the image are ignored.
    link.receive(BuildFrame(CMD_READ, {0x05, 0xE9, 0x00, 0x07, 0xFF, 0xFF, 0x00, 0x01}));
    EXPECT_EQ(link.image.CountReceived(), 1);

    // A buffer of noise wraps over itself and still finds frames afterwards.
    Bytes noise(RECEIVE_BUFFER_SIZE + 100, 0x55);
    link.receive(noise);
    link.receive(BuildFrame(CMD_READ, {0x00, 0x31, 0x01, 0xF4}));
    EXPECT_EQ(link.image.GetRegister(49), 500);
}

TEST(Frames, RepliesWakeOnlyAWaitingSenderAndUnknownCommandsNever)
{
    Link link;
    link.receive(BuildFrame(CMD_RECALL, {3}));
    EXPECT_EQ(link.state.recallAck.load(), 1);
    EXPECT_FALSE(link.state.replySemaphore.Wait(std::chrono::milliseconds(0))) << "nobody was waiting";

    link.state.waitingForReply = 1;
    link.receive(BuildFrame(0x42, {1, 2, 3}));
    EXPECT_FALSE(link.state.replySemaphore.Wait(std::chrono::milliseconds(0)));
    // A stray reply ends a wait for something else; the sender sees its own flag still clear.
    link.receive(BuildFrame(0xFE, {0}));
    link.receive(BuildFrame(0xFC, {0}));
    EXPECT_TRUE(link.state.replySemaphore.Wait(std::chrono::milliseconds(0)));
    EXPECT_FALSE(link.state.replySemaphore.Wait(std::chrono::milliseconds(0))) << "capped at one";
    EXPECT_EQ(link.state.storeAck.load(), 0);
}

TEST(Frames, ShortRepliesNeverReadPastTheirData)
{
    Link link;
    link.receive(BuildFrame(CMD_IDENTIFY, {}));
    link.receive(BuildFrame(CMD_IDENTIFY, {0x01}));
    link.receive(BuildFrame(CMD_MODE_NAME, {}));
    link.receive(BuildFrame(CMD_WIFI_TEXT, {'S'}));
    link.receive(BuildFrame(CMD_READ, {0x00, 0x01, 0x02}));
    EXPECT_EQ(link.image.CountReceived(), 0);
    EXPECT_EQ(link.image.status.modeCount.load(), 0);
    EXPECT_EQ(link.image.status.lockedModeMask.load(), 0u);
}

// The recorded session: what the PC sent must be what we build, and what arrived must leave
// the image and the link state as the processor meant.
TEST(Frames, RecordedSessionReplays)
{
    const std::string path = std::string(std::getenv("MVT330_TEST_DATA")) + "/session.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    Link link;
    link.state.waitingForReply = 1;
    std::string line;
    int sent = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const Bytes bytes = hex(line.substr(1));
        if (line[0] == '>') {
            ASSERT_GE(bytes.size(), 5u);
            EXPECT_EQ(BuildFrame(bytes[2], Bytes(bytes.begin() + 3, bytes.end() - 2)), bytes) << line;
            ++sent;
        } else {
            link.receive(bytes);
        }
    }
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(link.image.status.deviceId.load(), 146);
    EXPECT_EQ(link.image.status.modeCount.load(), 16);
    EXPECT_EQ(link.image.status.lockedModeMask.load(), 0x08u);
    EXPECT_EQ(link.image.GetRegister(REG_PROBE), 0x0FFF);
    EXPECT_EQ(link.image.GetRegister(REG_CURRENT_MODE), 3);
    EXPECT_EQ(link.image.status.currentModeLocked.load(), 1);
    EXPECT_EQ(link.image.ModeNameOf(5), u"Club");
    EXPECT_EQ(link.image.GetRegister(REG_MODE_COMMAND), 5);
    EXPECT_EQ(link.state.nameReceived[5].load(), 1);
    EXPECT_EQ(link.state.modeNameAck.load(), 4);
    EXPECT_EQ(link.state.wifiConfirmations.load(), uint32_t(WIFI_MODE));
    EXPECT_EQ(link.receiver.Buffered(), 0u);
}

TEST(WritePackets, ThirtyPendingRegistersGoAs24Then6)
{
    RegisterImage image;
    for (int reg = 100; reg < 130; ++reg)
        image.SetRegister(reg, reg * 2, true);
    int cursor = 100;
    WritePacket first = BuildWritePacket(image, cursor);
    ASSERT_EQ(first.registers.size(), 24u);
    EXPECT_EQ(first.command, CMD_WRITE);
    EXPECT_EQ(first.data.size(), 96u);
    EXPECT_EQ(BuildFrame(first.command, first.data).size(), 101u);
    EXPECT_EQ(first.registers.front(), 100);
    EXPECT_EQ(Bytes(first.data.begin(), first.data.begin() + 4), (Bytes{0x00, 100, 0x00, 200}));
    EXPECT_EQ(cursor, 124) << "the cursor moves past the last register taken";
    // Still unacknowledged, the first ones come after the rest: the next packet starts at the
    // cursor and wraps round to them.
    WritePacket second = BuildWritePacket(image, cursor);
    ASSERT_EQ(second.registers.size(), 24u);
    EXPECT_EQ(second.registers.front(), 124);
    EXPECT_EQ(second.registers[6], 100);
    for (int reg = 100; reg < 130; ++reg)
        image.AcknowledgeWrite(reg, image.GetRegister(reg));
    image.SetRegister(105, 1, true);
    EXPECT_EQ(BuildWritePacket(image, cursor).registers, std::vector<int>{105});
}

TEST(WritePackets, WrapAndModeSelect)
{
    RegisterImage image;
    image.SetRegister(1510, 1, true);
    image.SetRegister(3, 2, true);
    int cursor = 1510;
    WritePacket wrapped = BuildWritePacket(image, cursor);
    EXPECT_EQ(wrapped.registers, (std::vector<int>{1510, 3}));
    EXPECT_EQ(cursor, 4);

    // A pending select of mode 7 becomes a mode-name request; registers found before it wait.
    RegisterImage modes;
    modes.SetRegister(1500, 9, true);
    modes.SetRegister(REG_MODE_COMMAND, 0x0507, true);
    cursor = 1500;
    WritePacket select = BuildWritePacket(modes, cursor);
    EXPECT_EQ(select.command, CMD_MODE_NAME);
    EXPECT_EQ(select.data, Bytes{7});
    EXPECT_EQ(modes.Slot(1500).retryCount.load(), 0);
    EXPECT_EQ(modes.Slot(1500).writePending.load(), 1);

    // A device that never answers the request cannot keep the write pass on it for ever.
    int requests = 1;
    while (modes.Slot(REG_MODE_COMMAND).writePending.load() && requests < 50) {
        cursor = REG_MODE_COMMAND;
        BuildWritePacket(modes, cursor);
        ++requests;
    }
    EXPECT_EQ(requests, WRITE_TRANSMISSIONS_MAX);

    // Recall and store commands in 1505 travel as ordinary register writes.
    modes.SetRegister(REG_MODE_COMMAND, 0x0603, true);
    cursor = REG_MODE_COMMAND;
    EXPECT_EQ(BuildWritePacket(modes, cursor).command, CMD_WRITE);
}

TEST(ReadRequests, MissingRegistersFromTheCursor)
{
    RegisterImage image;
    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        if (reg % 100 != 7)
            image.StoreReadValue(reg, 1);
    int cursor = 1000;
    Bytes first = BuildReadRequest(image, cursor);
    // 1007, 1107, ..., 1507, then wrapping to 7, 107, ... : 16 missing registers in all.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(GetWord(&first[0]), 1007);
    EXPECT_EQ(GetWord(&first[10]), 1507);
    EXPECT_EQ(GetWord(&first[12]), 7);
    EXPECT_EQ(cursor, 908);
    EXPECT_EQ(image.Slot(1007).retryCount.load(), 1);
    EXPECT_EQ(image.Slot(907).retryCount.load(), 0) << "the last register of a request is not counted";

    for (int reg = 0; reg < REGISTER_COUNT; ++reg)
        image.StoreReadValue(reg, 1);
    EXPECT_TRUE(BuildReadRequest(image, cursor).empty());
}
