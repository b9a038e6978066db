// The frame codec: frames built and checked both ways, the envelope in reports, and reports
// reassembled into frames.
#include "link/FrameCodec.h"
#include "link/Protocol.h"
#include "common/Crc16.h"

#include "HexBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(FrameCodec, KnownFramesBothWays)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc16(digits, sizeof digits), 0x4B37);

    struct Case {
        uint8_t command;
        Bytes data, frame;
    } cases[] = {
        {CMD_WRITE, {0x01, 0x23, 0x45, 0x67}, hex("80 07 03 01 23 45 67 33 5C")},
        {CMD_IDENTIFY, {0x00}, hex("80 04 00 00 25 68")},
        {CMD_READ, ReadRegisterData(0), hex("80 05 06 00 00 13 C5")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BuildFrame(c.command, c.data), c.frame);
        // Followed by the start of another frame, which the check does not look at.
        Bytes stream = c.frame;
        stream.insert(stream.end(), {0x80, 0x07});
        FrameView view;
        ASSERT_EQ(CheckFrame(stream.data(), stream.size(), view), FrameCheck::Valid);
        EXPECT_EQ(view.command, c.command);
        EXPECT_EQ(Bytes(view.data, view.data + view.length), c.data);
        EXPECT_EQ(view.size, c.frame.size());
    }
}

TEST(FrameCodec, CheckTellsIncompleteFromBroken)
{
    const Bytes good = hex("80 07 03 01 23 45 67 33 5C");
    Bytes badChecksum = good;
    badChecksum.back() ^= 0x01;
    struct Row {
        const char *what;
        Bytes bytes;
        FrameCheck check;
    } rows[] = {
        {"no start byte", hex("7F 07 03 01 23 45 67 33 5C"), FrameCheck::NotAFrame},
        {"nothing at all", {}, FrameCheck::NotAFrame},
        {"a start byte alone", hex("80"), FrameCheck::Incomplete},
        {"all but the last byte", Bytes(good.begin(), good.end() - 1), FrameCheck::Incomplete},
        {"a wrong checksum", badChecksum, FrameCheck::NotAFrame},
        {"a length below three", hex("80 02 13 11"), FrameCheck::NotAFrame},
    };
    for (const Row &row : rows) {
        FrameView view;
        EXPECT_EQ(CheckFrame(row.bytes.data(), row.bytes.size(), view), row.check) << row.what;
    }
}

TEST(FrameCodec, WordsAreHighByteFirst)
{
    Bytes out;
    PutWord(out, 0x0123);
    PutWord(out, 1512);
    EXPECT_EQ(out, hex("01 23 05 E8"));
    EXPECT_EQ(GetWord(&out[0]), 0x0123);
    EXPECT_EQ(GetWord(&out[2]), 1512);
}

TEST(FrameCodec, ReportsCarryEnvelopedFrames)
{
    // A 9-byte frame travels in one report: 00 AE 1E 00 09 C8, the frame, 50 zero bytes.
    const Bytes frame = BuildFrame(CMD_WRITE, {0x01, 0x23, 0x45, 0x67});
    const std::vector<HidReport> reports = FrameReports(frame);
    ASSERT_EQ(reports.size(), 1u);
    Bytes expected = hex("00 AE 1E 00 09 C8");
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.resize(HID_REPORT_SIZE, 0);
    EXPECT_EQ(Bytes(reports[0].begin(), reports[0].end()), expected);

    // The longest write (24 registers, 101-byte frame) takes two.
    EXPECT_EQ(FrameReports(BuildFrame(CMD_WRITE, Bytes(96, 0))).size(), 2u);
}

// Input reports back into frames. Each row feeds report payloads in order and lists the frames
// that come out; every frame comes out once, whole, or not at all.
TEST(FrameCodec, AssemblerDeliversEachFrameOnce)
{
    using Payloads = std::vector<Bytes>;
    auto payloads = [](const Bytes &frame) {
        Payloads out;
        for (const auto &report : FrameReports(frame))
            out.emplace_back(report.begin() + 1, report.end());
        return out;
    };
    const Bytes longFrame = BuildFrame(CMD_READ, Bytes(96, 0x11));
    const Bytes shortFrame = BuildFrame(CMD_IDENTIFY, {0, 146});
    // The second report of this frame begins AE 1E 00 09 like an envelope, but without its C8.
    Bytes lookalikeData(96, 0x22);
    const Bytes envelopeStart = {0xAE, 0x1E, 0x00, 0x09};
    std::copy(envelopeStart.begin(), envelopeStart.end(), lookalikeData.begin() + 56);
    const Bytes lookalike = BuildFrame(CMD_READ, lookalikeData);
    const Payloads longReports = payloads(longFrame), lookalikeReports = payloads(lookalike);
    const Bytes shortReport = payloads(shortFrame).at(0);
    ASSERT_EQ(longReports.size(), 2u);
    ASSERT_EQ(lookalikeReports.size(), 2u);
    ASSERT_EQ(Bytes(lookalikeReports[1].begin(), lookalikeReports[1].begin() + 4), envelopeStart);

    struct Row {
        const char *what;
        Payloads in;
        std::vector<Bytes> out;
    } rows[] = {
        {"a frame over two reports", {longReports[0], longReports[1]}, {longFrame}},
        {"a new envelope discards the unfinished frame", {longReports[0], shortReport}, {shortFrame}},
        {"the first report of a reply is lost after a completed frame",
         {shortReport, longReports[1], shortReport},
         {shortFrame, shortFrame}},
        {"a continuation that begins AE 1E without C8 is part of the frame",
         {lookalikeReports[0], lookalikeReports[1]},
         {lookalike}},
    };
    for (const Row &row : rows) {
        ReportAssembler assembler;
        std::vector<Bytes> out;
        for (const Bytes &payload : row.in) {
            Bytes frame = assembler.AddPayload(payload.data(), payload.size());
            if (!frame.empty())
                out.push_back(std::move(frame));
        }
        EXPECT_EQ(out, row.out) << row.what;
    }
}
