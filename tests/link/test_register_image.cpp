// Register image: marking, acknowledgement, give-up, reads, clearing, mode names, and edits
// racing the threads that clear the flags.
#include "link/RegisterImage.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Transmits reg until the write pass would no longer pick it; returns the transmissions.
int transmissionsUntilGiveUp(RegisterImage &image, int reg)
{
    int sent = 0;
    while (image.Slot(reg).writePending.load() && sent < 100) {
        image.TakeForWrite(reg);
        ++sent;
    }
    return sent;
}

} // namespace

TEST(RegisterImage, RegistersOutsideTheImageChangeNothing)
{
    RegisterImage image;
    for (int reg : {REGISTER_COUNT, REGISTER_COUNT + 9, 65535, -1}) {
        image.SetRegister(reg, 77, true);
        image.StoreReadValue(reg, 77);
        image.AcknowledgeWrite(reg, 77);
        EXPECT_EQ(image.GetRegister(reg), 0) << reg;
    }
    for (int reg = REGISTER_COUNT; reg < REGISTER_SLOTS; ++reg) {
        EXPECT_EQ(image.Slot(reg).value.load(), 0);
        EXPECT_EQ(image.Slot(reg).writePending.load(), 0);
        EXPECT_EQ(image.Slot(reg).received.load(), 0);
    }
    EXPECT_EQ(image.CountReceived(), 0);
}

TEST(RegisterImage, SetRegisterMarksOnlyWhenAskedTo)
{
    RegisterImage image;
    image.SetRegister(10, 600, false);
    EXPECT_EQ(image.GetRegister(10), 600);
    EXPECT_EQ(image.Slot(10).writePending.load(), 0);
    image.SetRegister(1512, 0x8123, true);
    EXPECT_EQ(image.GetRegister(1512), 0x8123);
    EXPECT_EQ(image.Slot(1512).writePending.load(), 1);
}

TEST(RegisterImage, UnacknowledgedWriteGivesUpAfterEleventhTransmission)
{
    RegisterImage image;
    image.SetRegister(5, 1234, true);
    EXPECT_EQ(transmissionsUntilGiveUp(image, 5), WRITE_TRANSMISSIONS_MAX);
    EXPECT_EQ(image.Slot(5).retryCount.load(), 0);
    EXPECT_EQ(image.GetRegister(5), 1234) << "giving up keeps the PC-side value";

    // A value that does not fit 16 bits is sent as its low half and can never be
    // acknowledged: each echo keeps it pending until the give-up drops it.
    image.SetRegister(6, 70000, true);
    int sent = 0;
    while (image.Slot(6).writePending.load() && sent < 100) {
        const uint16_t wire = image.TakeForWrite(6);
        EXPECT_EQ(wire, 70000 & 0xFFFF);
        ++sent;
        if (image.Slot(6).writePending.load())
            image.AcknowledgeWrite(6, wire);
    }
    EXPECT_EQ(sent, WRITE_TRANSMISSIONS_MAX);
}

TEST(RegisterImage, EchoIsComparedWithTheCurrentValue)
{
    struct Case {
        const char *what;
        int32_t sent, changedTo, echoed;
        int pendingAfter;
    } cases[] = {
        {"matching echo ends the write", 600, 600, 600, 0},
        {"device holds another value", 600, 600, 590, 1},
        {"value changed while in flight", 600, 610, 600, 1},
        {"echo of the newer value", 600, 610, 610, 0},
    };
    for (const Case &c : cases) {
        RegisterImage image;
        image.SetRegister(48, c.sent, true);
        image.TakeForWrite(48);
        image.SetRegister(48, c.changedTo, true);
        image.AcknowledgeWrite(48, c.echoed);
        EXPECT_EQ(image.Slot(48).writePending.load(), c.pendingAfter) << c.what;
        if (!c.pendingAfter) {
            EXPECT_EQ(image.Slot(48).retryCount.load(), 0) << c.what;
        }
    }
}

// A read reply for a register the PC changed and has not sent yet: the PC's value is newer and
// stays pending, also when the window stores it while the reply is being handled; a register
// without an edit takes the device's value. Each is answered (received).
TEST(RegisterImage, ReadReplyKeepsAnEditNotSentYet)
{
    enum class Edit { None, Before, WhileHandled };
    for (const Edit edit : {Edit::None, Edit::Before, Edit::WhileHandled}) {
        SCOPED_TRACE(int(edit));
        RegisterImage image;
        image.SetRegister(100, 333, false); // what the device held when last read
        if (edit == Edit::Before)
            image.SetRegister(100, 555, true);
        if (edit == Edit::WhileHandled)
            image.beforeReadStored = [&](int reg) { image.SetRegister(reg, 555, true); };
        image.StoreReadValue(100, 444);
        const bool edited = edit != Edit::None;
        EXPECT_EQ(image.GetRegister(100), edited ? 555 : 444);
        EXPECT_EQ(image.Slot(100).writePending.load(), edited ? 1 : 0);
        EXPECT_EQ(image.Slot(100).received.load(), 1);
        EXPECT_EQ(image.CountReceived(), 1);
    }
}

TEST(RegisterImage, ReadRequestsCountAndWrapAfterTen)
{
    RegisterImage image;
    for (int i = 1; i <= 10; ++i) {
        image.NoteReadRequest(7);
        EXPECT_EQ(image.Slot(7).retryCount.load(), i);
    }
    image.NoteReadRequest(7);
    EXPECT_EQ(image.Slot(7).retryCount.load(), 0);

    // The count is not reset by the arriving value, so a later write starts raised.
    for (int i = 0; i < 9; ++i)
        image.NoteReadRequest(8);
    image.StoreReadValue(8, 1);
    image.SetRegister(8, 2, true);
    EXPECT_EQ(transmissionsUntilGiveUp(image, 8), 2);
}

TEST(RegisterImage, ClearingRules)
{
    RegisterImage image;
    image.status.deviceId = 146;
    const char16_t name[] = u"Club";
    image.StoreModeName(3, name, 4);
    for (int reg : {0, 700, 1512}) {
        image.SetRegister(reg, 9, true);
        image.StoreReadValue(reg, 9);
        image.NoteReadRequest(reg);
    }
    image.Slot(1520).value = 5;

    image.ClearReceived();
    EXPECT_EQ(image.CountReceived(), 0);
    EXPECT_EQ(image.Slot(700).retryCount.load(), 0);
    EXPECT_EQ(image.Slot(700).writePending.load(), 1);

    image.ClearFlags();
    EXPECT_EQ(image.Slot(700).writePending.load(), 0);
    EXPECT_EQ(image.GetRegister(700), 9);

    image.ClearImage();
    for (int reg = 0; reg < REGISTER_SLOTS; ++reg)
        ASSERT_EQ(image.Slot(reg).value.load(), 0) << reg;
    EXPECT_EQ(image.status.deviceId.load(), 146);
    EXPECT_EQ(image.ModeNameOf(3), u"Club");
}

TEST(RegisterImage, CurrentModeUpdatesLockedFlag)
{
    RegisterImage image;
    image.status.modeCount = 8;
    image.status.lockedModeMask = (1u << 3) | (1u << 8);
    struct Step {
        int32_t mode;
        int locked;
    } steps[] = {{3, 1}, {4, 0}, {8, 1}, {9, 1}, {2, 0}, {40, 0}};
    // 9 and 40 lie above the reported count: the flag keeps its previous value.
    for (const Step &s : steps) {
        image.StoreReadValue(REG_CURRENT_MODE, s.mode);
        EXPECT_EQ(image.status.currentModeLocked.load(), s.locked) << s.mode;
    }
}

TEST(RegisterImage, ModeNamesAreTrimmedAndRaiseTheModeRegister)
{
    struct Case {
        std::u16string sent, stored;
    } cases[] = {
        {u"Bass Boost   ", u"Bass Boost"},
        {std::u16string(u"Jazz\0\0\0", 7), u"Jazz"},
        {u"Loud{|}~", u"Loud"},                                            // characters above 'z' are trimmed
        {u"  ", u"  "},                                                    // units 0 and 1 are never trimmed
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", u"ABCDEFGHIJKLMNOPQRSTUVWXY"}, // 25 units at most
        {u"Mid\x00e9", u"Mid"},
    };
    for (const Case &c : cases) {
        RegisterImage image;
        image.SetRegister(REG_MODE_COMMAND, 0x0502, true);
        ASSERT_TRUE(image.StoreModeName(2, c.sent.data(), static_cast<int>(c.sent.size())));
        EXPECT_EQ(image.ModeNameOf(2), c.stored);
        EXPECT_EQ(image.ModeNameBufferText(), c.stored);
        EXPECT_EQ(image.GetRegister(REG_MODE_COMMAND), 2);
        EXPECT_EQ(image.Slot(REG_MODE_COMMAND).received.load(), 1);
        EXPECT_EQ(image.Slot(REG_MODE_COMMAND).writePending.load(), 0);
    }
    RegisterImage image;
    for (int mode : {0, 17, -1})
        EXPECT_FALSE(image.StoreModeName(mode, u"X", 1));
    EXPECT_EQ(image.ModeNameBufferText(), u"");
    EXPECT_EQ(image.Slot(REG_MODE_COMMAND).received.load(), 0);
}

// Each answered select starts the next afresh: after twenty selects that were answered at once,
// an unanswered one is still transmitted eleven times.
TEST(RegisterImage, AnsweredSelectsDoNotUseUpLaterRetries)
{
    RegisterImage image;
    for (int select = 0; select < 20; ++select) {
        image.SetRegister(REG_MODE_COMMAND, (MODE_ACTION_SELECT << 8) + 3, true);
        image.TakeForWrite(REG_MODE_COMMAND);
        ASSERT_TRUE(image.StoreModeName(3, u"Hall", 4));
    }
    image.SetRegister(REG_MODE_COMMAND, (MODE_ACTION_SELECT << 8) + 4, true);
    EXPECT_EQ(transmissionsUntilGiveUp(image, REG_MODE_COMMAND), WRITE_TRANSMISSIONS_MAX);
}

// A window stores a new value at the worst moment: after the echo of the old value (or the
// give-up of its eleventh transmission) has been compared, before the flag is cleared. The new
// value must stay pending and reach the device.
TEST(RegisterImage, EditBetweenComparisonAndClearingStaysPending)
{
    constexpr int reg = 77;
    for (const bool giveUp : {false, true}) {
        RegisterImage image;
        image.SetRegister(reg, 100, true);
        if (giveUp) {
            for (int sent = 1; sent < WRITE_TRANSMISSIONS_MAX; ++sent)
                image.TakeForWrite(reg); // unanswered
        }
        image.beforePendingCleared = [&](int r) { image.SetRegister(r, 200, true); };
        // What the device holds: this transmission reaches it; after the give-up its echo is lost.
        uint16_t held = image.TakeForWrite(reg);
        if (!giveUp)
            image.AcknowledgeWrite(reg, held);
        image.beforePendingCleared = nullptr;
        EXPECT_EQ(held, 100);
        EXPECT_EQ(image.Slot(reg).writePending.load(), 1) << (giveUp ? "give-up" : "echo");
        for (int sent = 0; image.Slot(reg).writePending.load() && sent < 20; ++sent) {
            held = image.TakeForWrite(reg);
            image.AcknowledgeWrite(reg, held);
        }
        EXPECT_EQ(held, 200) << (giveUp ? "give-up" : "echo");
    }
}

// Two threads start together and run one step each: a window stores a new value while the
// reader thread handles the echo of the old one or a read reply, or while the link thread gives
// the old one up. However they interleave, once the traffic settles the image and the device
// must hold the window's value. Many short rounds with a varying head start hit the narrow
// windows between a look at the slot and the store or the clearing of the flag.
TEST(RegisterImage, EditRacingAnEchoAReadOrAGiveUpReachesTheDevice)
{
    enum class Race { Echo, GiveUp, Read };
    constexpr int reg = 321;
    constexpr int rounds = 20000;
    for (const Race race : {Race::Echo, Race::GiveUp, Race::Read}) {
        const char *name = race == Race::Echo ? "echo" : race == Race::GiveUp ? "give-up" : "read";
        RegisterImage image;
        std::atomic<int> go{-1};
        std::atomic<int> finished{0};
        std::atomic<int> taken{0};
        auto spin = [](int n) {
            std::atomic<int> sink{0};
            for (int k = 0; k < n; ++k)
                sink.store(k, std::memory_order_relaxed);
        };
        const auto edited = [](int round) { return 0x8000 + round % 0x7FFF; };
        auto racer = [&](bool window) {
            for (int round = 0; round < rounds; ++round) {
                while (go.load() != round)
                    std::this_thread::yield();
                spin(window ? round % 37 : (round / 37) % 29);
                if (window)
                    image.SetRegister(reg, edited(round), true);
                else if (race == Race::GiveUp)
                    taken = image.TakeForWrite(reg); // reaches the device, its echo is lost
                else if (race == Race::Echo)
                    image.AcknowledgeWrite(reg, round % 0x7FFF);
                else
                    image.StoreReadValue(reg, round % 0x7FFF); // the device still holds `old`
                finished.fetch_add(1);
            }
        };
        std::thread window(racer, true), device(racer, false);

        int lost = 0;
        for (int round = 0; round < rounds; ++round) {
            // The device holds `old` and echoes it now, or `old` goes out for the eleventh time
            // and its echo is lost, or the device reports `old` in a read reply (the image
            // holds it already, with nothing to send).
            const int32_t old = round % 0x7FFF;
            uint16_t held = uint16_t(old);
            image.SetRegister(reg, old, race != Race::Read);
            image.Slot(reg).writePending = race == Race::Read ? 0 : 1;
            image.Slot(reg).retryCount = race == Race::GiveUp ? WRITE_TRANSMISSIONS_MAX - 1 : 0;
            finished = 0;
            go = round;
            while (finished.load() != 2)
                std::this_thread::yield();
            if (race == Race::GiveUp)
                held = uint16_t(taken.load());
            // Settle: every pending value is sent and echoed.
            for (int sent = 0; image.Slot(reg).writePending.load() && sent < 20; ++sent) {
                held = image.TakeForWrite(reg);
                image.AcknowledgeWrite(reg, held);
            }
            lost += held == uint16_t(edited(round)) && image.GetRegister(reg) == edited(round) ? 0 : 1;
        }
        window.join();
        device.join();
        EXPECT_EQ(lost, 0) << name << ": rounds whose edit never reached the device";
    }
}
