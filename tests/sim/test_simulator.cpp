// The simulated processor driven like the console drives it: enveloped reports out, replies
// reassembled and parsed by the PC's own FrameReceiver into a register image; faults; the bridge.
#include "HangGuard.h"
#include "link/Protocol.h"
#include "sim/Bridge.h"
#include "sim/SimulatedHidBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;
using Dir = SimulatedHidBackend::Direction;
using namespace std::chrono_literals;

// The PC's end: writes frames in envelopes and hands input reports to the console's own receive
// path (reassembly, then the parser).
struct Pc {
    explicit Pc(HidBackend &device) : device(device) {}

    HidBackend &device;
    RegisterImage image;
    LinkState state;
    FrameReceiver receiver{image, state};
    ReportReceiver input{receiver};
    int reportsRead = 0;

    void send(uint8_t command, const Bytes &data)
    {
        for (const HidReport &report : FrameReports(BuildFrame(command, data)))
            ASSERT_EQ(device.Write(report.data(), report.size()), int(HID_REPORT_SIZE));
    }

    // One read; its result as Read gave it.
    int readOne(int timeoutMs)
    {
        uint8_t report[HID_REPORT_SIZE];
        const int n = device.Read(report, sizeof report, timeoutMs);
        if (n == int(HID_REPORT_SIZE)) {
            ++reportsRead;
            input.ReceiveReport(report, sizeof report);
        }
        return n;
    }

    // Reads until the condition holds; false when it did not within a few seconds.
    bool pumpUntil(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || readOne(20) < 0)
                return false;
        }
        return true;
    }

    // Reads everything that comes until the device has been quiet for a while (the simulated
    // device queues every reply when the request arrives). Returns the reports read.
    int drain()
    {
        int count = 0;
        while (readOne(60) > 0)
            ++count;
        return count;
    }

    void identify()
    {
        send(CMD_IDENTIFY, {0});
        ASSERT_TRUE(pumpUntil([&] { return image.status.deviceId.load() != 0; }));
    }
};

struct Device {
    SimulatedHidBackend backend;
    Pc pc{backend};
    Device()
    {
        const auto paths = backend.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID);
        EXPECT_EQ(paths, std::vector<std::string>{SIMULATED_DEVICE_PATH});
        EXPECT_TRUE(backend.Open(paths.at(0)));
    }
};

Bytes storeData(int mode, const std::string &name)
{
    Bytes data{uint8_t(mode)};
    for (int k = 0; k < 20; ++k)
        data.push_back(k < int(name.size()) ? uint8_t(name[k]) : 0);
    return data;
}

} // namespace

TEST(SimulatedDevice, IdentifyGivesModelAndLockedModes)
{
    Device d;
    d.backend.Processor().SetLockedModes(1u << 3 | 1u << 5);
    d.backend.SetCurrentModeLocked(true); // mode 1
    d.pc.identify();
    ASSERT_TRUE(d.pc.pumpUntil([&] { return d.pc.image.status.lockedModeMask.load() != 0; }));
    EXPECT_EQ(d.pc.image.status.deviceId.load(), 146);
    EXPECT_EQ(d.pc.image.status.modeCount.load(), 16);
    EXPECT_EQ(d.pc.image.status.lockedModeMask.load(), 1u << 1 | 1u << 3 | 1u << 5);

    // The console learns that the running mode is locked when it reads register 1504.
    d.pc.send(CMD_READ, ReadRegisterData(REG_CURRENT_MODE));
    ASSERT_TRUE(d.pc.pumpUntil([&] { return d.pc.image.Slot(REG_CURRENT_MODE).received.load() == 1; }));
    EXPECT_EQ(d.pc.image.GetRegister(REG_CURRENT_MODE), 1);
    EXPECT_EQ(d.pc.image.status.currentModeLocked.load(), 1);
}

TEST(SimulatedDevice, WritesAreEchoedAndReadBack)
{
    Device d;
    RegisterImage &image = d.pc.image;
    // 24 registers need a two-report frame; 0xFFFF shows that all 16 bits travel.
    for (int k = 0; k < 24; ++k)
        image.SetRegister(241 + k, k == 0 ? 0xFFFF : 1000 + k, true);
    int cursor = 0;
    const WritePacket packet = BuildWritePacket(image, cursor);
    ASSERT_EQ(packet.registers.size(), 24u);
    d.pc.send(packet.command, packet.data);
    EXPECT_EQ(d.backend.ReportsWritten(), 2u);
    ASSERT_TRUE(d.pc.pumpUntil([&] { return image.Slot(264).writePending.load() == 0; }));
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(image.Slot(241 + k).writePending.load(), 0) << k;
        EXPECT_EQ(d.backend.Processor().Register(241 + k), k == 0 ? 0xFFFF : 1000 + k);
    }

    // Register numbers outside the device are left out of the echo and of the read reply. The
    // image holds what the PC writes, as the write pass has it; an echo that differs would keep
    // the register pending, and a read would then keep the image's value.
    image.SetRegister(48, 500, true);
    d.pc.send(CMD_WRITE, {0x05, 0xE9, 0x00, 0x07, 0x00, 0x30, 0x01, 0xF4}); // 1513 := 7, 48 := 500
    d.pc.send(CMD_READ, {0x05, 0xE9, 0x00, 0x30, 0x00, 0x00});              // 1513, 48, 0
    ASSERT_TRUE(d.pc.pumpUntil([&] { return image.Slot(0).received.load() == 1; }));
    EXPECT_EQ(image.GetRegister(48), 500);
    EXPECT_EQ(image.GetRegister(0), 0x0FFF);
    const std::vector<ReceivedFrame> log = d.backend.ReceivedFrames();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].command, CMD_WRITE);
    EXPECT_EQ(log[1].data, (Bytes{0x05, 0xE9, 0x00, 0x07, 0x00, 0x30, 0x01, 0xF4}));
}

TEST(SimulatedDevice, SendEverythingDeliversFactorySet)
{
    Device d;
    d.pc.send(CMD_SEND_ALL, {0});
    ASSERT_TRUE(d.pc.pumpUntil([&] { return d.pc.image.CountReceived() == REGISTER_COUNT; }));
    EXPECT_EQ(d.pc.drain(), 0);
    // 1513 registers at 12 per frame, one frame per report: 127 reports, one per millisecond
    // from the slot after the request.
    EXPECT_EQ(d.pc.reportsRead, 127);
    EXPECT_GE(d.backend.LastReadSlot() - d.backend.LastWriteSlot(), 127);

    struct Expected {
        int reg, value;
    } factory[] = {
        {0, 0x0FFF},
        {22, 600},
        {25, 600},
        {28, 600},
        {29, 600},
        {26, 0},
        {14, 0},
        {48, 600},
        {53, 600},
        {124, 0},
        {129, 0},
        {241, 64},
        {242, 32958},
        {257, 65},
        {258, 20600}, // slot 0 crossovers
        {274, 33268},
        {275, 500},
        {276, 119},
        {278, 33568}, // bands 1, 2 (50, 80 Hz)
        {282, 125},
        {310, 16000},
        {311, 500},
        {312, 119}, // band 3, band 10
        {1201, 64},
        {1202, 32958},
        {1218, 20600},
        {1270, 16000}, // slot 5
        {REG_CURRENT_MODE, 1},
    };
    for (const Expected &e : factory)
        EXPECT_EQ(d.pc.image.GetRegister(e.reg), e.value) << "register " << e.reg;
}

TEST(SimulatedDevice, ModesStoreRecallAndName)
{
    Device d;
    Pc &pc = d.pc;
    pc.send(CMD_MODE_NAME, {7});
    ASSERT_TRUE(pc.pumpUntil([&] { return pc.state.nameReceived[7].load() == 1; }));
    EXPECT_EQ(pc.image.ModeNameOf(7), u"Mode7");

    // Store the working set with a changed level as mode 3, change it again, and recall both.
    pc.image.SetRegister(48, 555, true); // what the PC writes, as the write pass has it
    pc.send(CMD_WRITE, {0x00, 0x30, 0x02, 0x2B}); // 48 := 555
    pc.send(CMD_STORE, storeData(3, "Club"));
    ASSERT_TRUE(pc.pumpUntil([&] { return pc.state.storeAck.load() == 1; }));
    d.backend.Processor().SetRegister(48, 111);

    struct Recall {
        int mode, level;
    } recalls[] = {{1, 600}, {3, 555}};
    for (const Recall &r : recalls) {
        pc.state.recallAck = 0;
        pc.image.ClearReceived();
        pc.send(CMD_RECALL, {uint8_t(r.mode)});
        ASSERT_TRUE(pc.pumpUntil([&] { return pc.state.recallAck.load() == 1; }));
        pc.send(CMD_READ, {0x00, 0x30, 0x05, 0xE0}); // 48 and 1504
        ASSERT_TRUE(pc.pumpUntil([&] { return pc.image.Slot(REG_CURRENT_MODE).received.load() == 1; }));
        EXPECT_EQ(pc.image.GetRegister(48), r.level) << "mode " << r.mode;
        EXPECT_EQ(pc.image.GetRegister(REG_CURRENT_MODE), r.mode);
    }
    pc.send(CMD_MODE_NAME, {3});
    ASSERT_TRUE(pc.pumpUntil([&] { return pc.state.nameReceived[3].load() == 1; }));
    EXPECT_EQ(pc.image.ModeNameOf(3), u"Club");

    // Modes outside 1..16 are not answered.
    pc.state.recallAck = pc.state.storeAck = pc.state.modeNameAck = 0;
    const std::pair<uint8_t, Bytes> outside[] = {
        {CMD_RECALL, {0}}, {CMD_RECALL, {17}}, {CMD_MODE_NAME, {0}}, {CMD_STORE, storeData(17, "X")}};
    for (const auto &[command, data] : outside)
        pc.send(command, data);
    EXPECT_EQ(pc.drain(), 0);
    EXPECT_EQ(d.backend.FramesReceived(CMD_RECALL), 4u);
    EXPECT_EQ(pc.state.recallAck.load() + pc.state.storeAck.load() + pc.state.modeNameAck.load(), 0);
    EXPECT_EQ(d.backend.Processor().StoredRegister(1, 48), 600);
}

TEST(SimulatedDevice, ReassemblyDropsBrokenFrames)
{
    Device d;
    const std::vector<HidReport> write = FrameReports(BuildFrame(CMD_WRITE, Bytes(96, 0x01)));
    ASSERT_EQ(write.size(), 2u);

    // A new envelope discards the unfinished write; its second half alone means nothing.
    ASSERT_EQ(d.backend.Write(write[0].data(), write[0].size()), 65);
    d.pc.identify();
    ASSERT_EQ(d.backend.Write(write[1].data(), write[1].size()), 65);

    // A frame with a bad checksum is ignored.
    Bytes bad = BuildFrame(CMD_READ, ReadRegisterData(0));
    bad.back() ^= 0x01;
    for (const HidReport &report : FrameReports(bad))
        ASSERT_EQ(d.backend.Write(report.data(), report.size()), 65);

    d.pc.drain();
    EXPECT_EQ(d.backend.FramesReceived(), 1u);
    EXPECT_EQ(d.backend.FramesReceived(CMD_WRITE), 0u);
    EXPECT_EQ(d.backend.Processor().Register(0x0101), SimulatedProcessor::FactoryRegisters()[0x0101]);
    EXPECT_EQ(d.pc.image.Slot(0).received.load(), 0);
}

TEST(SimulatedDevice, WifiTextLines)
{
    Device d;
    d.backend.QueueWifiText("Set_WiFiMode:OK");
    d.backend.QueueWifiText("Get_IP:192.168.4.1");
    ASSERT_TRUE(d.pc.pumpUntil([&] { return !d.pc.receiver.WifiSetting("Get_IP:").empty(); }));
    EXPECT_EQ(d.pc.receiver.WifiSetting("Get_IP:"), "192.168.4.1");
    EXPECT_EQ(d.pc.state.wifiConfirmations.load(), uint32_t(WIFI_MODE));
}

TEST(SimulatedFaults, SilentWrongModelAndSlowDevices)
{
    {
        Device d;
        d.backend.SetRepliesEnabled(false);
        d.pc.send(CMD_IDENTIFY, {0});
        EXPECT_EQ(d.pc.drain(), 0);
        ASSERT_EQ(d.backend.ReceivedFrames().size(), 1u) << "received and handled, just not answered";
        EXPECT_EQ(d.backend.ReceivedFrames()[0].command, CMD_IDENTIFY);
    }
    {
        Device d;
        d.backend.SetModelId(147);
        d.pc.identify();
        EXPECT_EQ(d.pc.image.status.deviceId.load(), 147);
    }
    {
        Device d;
        d.backend.SetReplyDelay(30);
        d.pc.identify();
        EXPECT_GE(d.backend.LastReadSlot() - d.backend.LastWriteSlot(), 31);
    }
}

TEST(SimulatedFaults, LostAndCorruptedReports)
{
    Device d;
    Pc &pc = d.pc;
    // A lost request is never seen by the device; the next one is.
    d.backend.DropNext(Dir::ToDevice, 1);
    pc.send(CMD_IDENTIFY, {0});
    EXPECT_EQ(pc.drain(), 0);
    EXPECT_EQ(d.backend.FramesReceived(), 0u);

    // A lost reply report: of the two identify replies only the locked-mode report arrives.
    d.backend.Processor().SetLockedModes(1u << 2);
    d.backend.DropNext(Dir::FromDevice, 1);
    pc.send(CMD_IDENTIFY, {0});
    EXPECT_EQ(pc.drain(), 1);
    EXPECT_EQ(pc.image.status.deviceId.load(), 0);
    EXPECT_EQ(pc.image.status.lockedModeMask.load(), 1u << 2);

    // A damaged reply never reaches the register image; the next read does.
    d.backend.CorruptNext(Dir::FromDevice, 1);
    pc.send(CMD_READ, ReadRegisterData(48));
    pc.drain();
    EXPECT_EQ(pc.image.Slot(48).received.load(), 0);
    pc.send(CMD_READ, ReadRegisterData(48));
    ASSERT_TRUE(pc.pumpUntil([&] { return pc.image.Slot(48).received.load() == 1; }));
    EXPECT_EQ(pc.image.GetRegister(48), 600);
}

TEST(SimulatedFaults, RandomFaultsRepeatWithTheSeed)
{
    auto run = [](uint64_t seed) {
        SimulatedHidBackend backend(nullptr, seed);
        Pc pc(backend);
        EXPECT_TRUE(backend.Open(SIMULATED_DEVICE_PATH));
        backend.SetLossProbability(Dir::ToDevice, 0.2);
        backend.SetLossProbability(Dir::FromDevice, 0.2);
        backend.SetCorruptionProbability(Dir::FromDevice, 0.2);
        for (int reg = 100; reg < 140; ++reg)
            pc.send(CMD_READ, ReadRegisterData(reg));
        pc.drain();
        std::set<int> arrived;
        for (int reg = 100; reg < 140; ++reg)
            if (pc.image.Slot(reg).received.load())
                arrived.insert(reg);
        return arrived;
    };
    const std::set<int> first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_GT(first.size(), 5u);
    EXPECT_LT(first.size(), 35u);
}

TEST(SimulatedFaults, UnplugAndReplug)
{
    Device d;
    d.backend.Processor().SetRegister(48, 321);
    uint8_t report[HID_REPORT_SIZE] = {};

    // A reader waiting for a report wakes up with -1.
    std::atomic<int> blockedResult{1};
    std::thread reader([&] { blockedResult = d.backend.Read(report, sizeof report, 5000); });
    std::this_thread::sleep_for(20ms);
    d.backend.Unplug();
    reader.join();
    EXPECT_EQ(blockedResult.load(), -1);

    EXPECT_EQ(d.backend.Read(report, sizeof report, 0), -1);
    EXPECT_EQ(d.backend.Write(report, sizeof report), -1);
    EXPECT_TRUE(d.backend.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID).empty());
    EXPECT_FALSE(d.backend.Open(SIMULATED_DEVICE_PATH));

    // Plugged in again it stays gone for the old handle until it is reopened.
    d.backend.Replug();
    EXPECT_EQ(d.backend.Read(report, sizeof report, 0), -1);
    ASSERT_EQ(d.backend.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID).size(), 1u);
    ASSERT_TRUE(d.backend.Open(SIMULATED_DEVICE_PATH));
    d.pc.send(CMD_READ, ReadRegisterData(48));
    ASSERT_TRUE(d.pc.pumpUntil([&] { return d.pc.image.Slot(48).received.load() == 1; }));
    EXPECT_EQ(d.pc.image.GetRegister(48), 321) << "the processor keeps its settings";
    EXPECT_TRUE(d.backend.Enumerate(0x1234, MVT330_PRODUCT_ID).empty());
}

TEST(Bridge, IdentifyThroughTheBridgeAndLoseTheServer)
{
    SimulatedHidBackend device;
    BridgeServer server(device);
    ASSERT_TRUE(server.Start(0)) << server.Error();
    const uint16_t port = server.Port();
    BridgeBackend client("127.0.0.1:" + std::to_string(port));

    // A header with other ids is turned down; the right ones give the one path.
    EXPECT_TRUE(client.Enumerate(0x1234, 0x5678).empty());
    const std::vector<std::string> paths = client.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID);
    ASSERT_EQ(paths, std::vector<std::string>{client.Path()});
    ASSERT_TRUE(client.Open(paths[0]));
    {
        Pc pc(client);
        pc.identify();
        EXPECT_EQ(pc.image.status.deviceId.load(), 146);
        pc.send(CMD_SEND_ALL, {0});
        ASSERT_TRUE(pc.pumpUntil([&] { return pc.image.CountReceived() == REGISTER_COUNT; }));
    }

    // The server going away is an unplugged device.
    server.Stop();
    uint8_t report[HID_REPORT_SIZE];
    int result = 0;
    for (int k = 0; k < 100 && result == 0; ++k)
        result = client.Read(report, sizeof report, 50);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(client.Read(report, sizeof report, 0), -1);
    client.Close();
    EXPECT_TRUE(client.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID).empty());

    // Back on the same port, the client connects again.
    ASSERT_TRUE(server.Start(port)) << server.Error();
    ASSERT_EQ(client.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID).size(), 1u);
    ASSERT_TRUE(client.Open(client.Path()));
    Pc again(client);
    again.identify();
    EXPECT_EQ(again.image.status.deviceId.load(), 146);
}

TEST(Bridge, UnpluggedDeviceClosesTheConnection)
{
    SimulatedHidBackend device;
    BridgeServer server(device);
    ASSERT_TRUE(server.Start(0)) << server.Error();
    BridgeBackend client("localhost:" + std::to_string(server.Port()));
    ASSERT_EQ(client.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID).size(), 1u);
    ASSERT_TRUE(client.Open(client.Path()));

    device.Unplug();
    uint8_t report[HID_REPORT_SIZE];
    int result = 0;
    for (int k = 0; k < 100 && result == 0; ++k)
        result = client.Read(report, sizeof report, 50);
    EXPECT_EQ(result, -1);
    client.Close();
    EXPECT_TRUE(client.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID).empty()) << "no device, no header";

    device.Replug();
    ASSERT_EQ(client.Enumerate(MVT330_VENDOR_ID, MVT330_PRODUCT_ID).size(), 1u);
    ASSERT_TRUE(client.Open(client.Path()));
    Pc pc(client);
    pc.identify();
    EXPECT_EQ(pc.image.status.deviceId.load(), 146);
}
