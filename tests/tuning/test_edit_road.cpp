// The edit road: what an edit stores and marks for sending, which values are left alone, how the
// actions are bracketed, and the mode commands.
#include "tuning/EditRoad.h"

#include "link/RegisterImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Drives the edit road against a register image and records what the road tells its owner. A test
// sets the link groups, makes edits, and then looks at the values in the image, at the write marks
// found by scanning it, and at the callbacks collected in the vectors. The groups callback returns
// the fixture's present groups at each call, so a test may change them at any time. The vectors
// only grow and the marks stay until ClearFlags(), so a test that wants to see one later step
// alone clears them first.
class EditRoadTest : public ::testing::Test {
protected:
    EditRoadTest()
    {
        // The callbacks append in the order the road calls them. The name and channel are asked
        // for inside actionDone because the road answers only for the latest action: once another
        // action begins, the earlier name is gone.
        road.show = [this](int reg) { shown.push_back(reg); };
        road.groups = [this] { return groups; };
        road.actionDone = [this](const std::vector<RegisterChange> &changes, bool gesture) {
            actions.push_back(changes);
            gestures.push_back(gesture);
            names.push_back({road.Action(), road.ActionChannel()});
        };
        // With sending off an edit only stores its value, so the tests that expect marks, partner
        // copies or actions depend on this call.
        road.SetSending(true);
    }
    bool pending(int reg) const { return image->Slot(reg).writePending.load() != 0; }
    // Scans the whole image in rising register order. Expected lists must be written in that order
    // as well, whatever the order of the edits.
    std::vector<int> pendingRegisters() const
    {
        std::vector<int> regs;
        for (int reg = 0; reg < REGISTER_COUNT; ++reg)
            if (pending(reg))
                regs.push_back(reg);
        return regs;
    }
    // Builds the edit an equaliser window would make. Channel and band count from 0, and the gain
    // is encoded as 500 plus tenths of a decibel: 3.5 dB becomes 535.
    static ParameterEdit gain(int channel, int band, double db)
    {
        return {WINDOW_FIRST_EQUALISER + channel, EQ_BAND_GAIN + band, EncodeGain(db)};
    }

    // Declared before the road, which is constructed from it: members are built in this order and
    // destroyed in reverse, so the image outlives the road.
    std::unique_ptr<RegisterImage> image = std::make_unique<RegisterImage>();
    EditRoad road{*image};
    LinkGroups groups;
    std::vector<int> shown;
    std::vector<std::vector<RegisterChange>> actions;
    std::vector<bool> gestures;
    std::vector<std::pair<EditAction, int>> names; // each action's name and channel
};

TEST_F(EditRoadTest, AnEditStoresSendsAndCopiesOnlyWhatDiffers)
{
    // This links channels 0 and 1, so the single edit of channel 0 below has to reach the same
    // band's register on both.
    groups.front = true;
    const int ch0 = RegistersOfChannel(0).BandGain(4), ch1 = RegistersOfChannel(1).BandGain(4);
    ASSERT_TRUE(road.SetParameter(gain(0, 4, 3.5)));
    EXPECT_EQ(image->GetRegister(ch0), EncodeGain(3.5));
    EXPECT_EQ(image->GetRegister(ch1), EncodeGain(3.5));
    EXPECT_EQ(pendingRegisters(), (std::vector<int>{ch0, ch1}));
    EXPECT_EQ(shown, std::vector<int>{ch1}) << "the partner's page follows; the editing page shows its own value";

    // The same value again is no change: nothing is sent, shown or recorded.
    image->ClearFlags();
    // The first edit left entries in both vectors. Without clearing them, the checks for "nothing
    // happened" would see the old ones.
    shown.clear();
    actions.clear();
    ASSERT_TRUE(road.SetParameter(gain(0, 4, 3.5)));
    EXPECT_TRUE(pendingRegisters().empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(actions.empty());

    // Numbers outside the table and values no encoder gives change nothing.
    EXPECT_FALSE(road.SetParameter({WINDOW_DELAY + 1, 0, 500}));
    EXPECT_FALSE(road.SetParameter({WINDOW_FIRST_STRIP, STRIP_MUTE + 1, 1}));
    // A page's encoder returns -1 for a parameter number it does not have, so the road has to
    // refuse that value instead of storing it.
    EXPECT_FALSE(road.SetParameter({WINDOW_FIRST_EQUALISER, EQ_BAND_GAIN, -1}));
    EXPECT_TRUE(pendingRegisters().empty());
}

TEST_F(EditRoadTest, TheMainVolumeIsOneEditOfItsSixRegisters)
{
    ASSERT_TRUE(road.SetParameter({WINDOW_DELAY, DELAY_MAIN_VOLUME, EncodeMainVolume(-12)}));
    // Sorted because pendingRegisters() returns rising numbers, while the table of volume
    // registers may be in another order.
    std::vector<int> registers(MAIN_VOLUME_REGISTERS.begin(), MAIN_VOLUME_REGISTERS.end());
    std::sort(registers.begin(), registers.end());
    EXPECT_EQ(pendingRegisters(), registers);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].size(), registers.size());
    for (int reg : registers)
        EXPECT_EQ(image->GetRegister(reg), 588);
}

TEST_F(EditRoadTest, WithoutSendingValuesAreStoredButNeitherSentCopiedNorRecorded)
{
    groups.all = true;
    road.SetSending(false);
    ASSERT_TRUE(road.SetParameter(gain(2, 0, -6)));
    EXPECT_EQ(image->GetRegister(RegistersOfChannel(2).BandGain(0)), EncodeGain(-6));
    // Channel 3 is linked to channel 2 here, yet it keeps the image's initial 0: the partner copy
    // depends on sending too.
    EXPECT_EQ(image->GetRegister(RegistersOfChannel(3).BandGain(0)), 0);
    EXPECT_TRUE(pendingRegisters().empty());
    EXPECT_TRUE(actions.empty());
}

TEST_F(EditRoadTest, ABracketedActionReportsEachRegisterOnceWithItsFirstAndLastValue)
{
    groups.bass = true;
    const int gain4 = RegistersOfChannel(4).BandGain(1), gain5 = RegistersOfChannel(5).BandGain(1);
    const int frequency4 = RegistersOfChannel(4).BandFrequency(1);
    // Written straight into the image, so the road records no action for the setup. Both channels
    // start at 100 Hz, which is the value the drag later returns to.
    image->SetRegister(frequency4, EncodeFrequency(100), false);
    image->SetRegister(RegistersOfChannel(5).BandFrequency(1), EncodeFrequency(100), false);

    // A drag: press, three moves of the gain, one of the frequency and back, release.
    road.BeginAction();
    // Channels 4 and 5 are linked, so each move changes two registers. The bracket folds the three
    // moves into one change per register, from the 0 before the press to the 3 dB of the last
    // move.
    for (double db : {1.0, 2.0, 3.0})
        road.SetParameter(gain(4, 1, db));
    road.SetParameter({WINDOW_FIRST_EQUALISER + 4, EQ_BAND_FREQUENCY + 1, EncodeFrequency(125)});
    road.SetParameter({WINDOW_FIRST_EQUALISER + 4, EQ_BAND_FREQUENCY + 1, EncodeFrequency(100)});
    EXPECT_TRUE(actions.empty()) << "nothing is complete before the release";
    road.EndAction();

    ASSERT_EQ(actions.size(), 1u);
    // An entry holds the register, its value before the action and its value after it. The values
    // 1 dB and 2 dB in between do not appear.
    EXPECT_EQ(actions[0], (std::vector<RegisterChange>{{gain4, 0, EncodeGain(3)}, {gain5, 0, EncodeGain(3)}}))
        << "the frequency went and came back: no change";

    // Outside brackets each edit is an action of its own; an unmatched end does nothing.
    road.EndAction();
    // From 3 dB to 0 and from 0 to 1 dB are two real changes, so with the drag there are three
    // actions. Only the drag carries the gesture flag.
    road.SetParameter(gain(4, 1, 0));
    road.SetParameter(gain(4, 1, 1));
    EXPECT_EQ(actions.size(), 3u);
    EXPECT_EQ(gestures, (std::vector<bool>{true, false, false}));
    // A bracket with no change reports nothing.
    road.BeginAction();
    road.SetParameter(gain(4, 1, 1));
    road.EndAction();
    EXPECT_EQ(actions.size(), 3u);
}

// The first bracket that names an action names it; the name ends with the action, and a pairing
// copy names itself after its reference channel.
TEST_F(EditRoadTest, AnActionCarriesTheNameOfItsFirstNamedBracket)
{
    groups.front = true;
    // The outermost bracket has no name, so the first named one inside it supplies Fit. Only the
    // third EndAction() closes the action, which is why three brackets give a single entry in
    // names.
    road.BeginAction();
    road.BeginAction(EditAction::Fit, 0);
    road.BeginAction(EditAction::Reset, 3); // a bracket inside does not rename it
    road.SetParameter(gain(0, 2, 4));
    road.EndAction();
    road.EndAction();
    road.EndAction();
    road.SetParameter(gain(0, 2, 5)); // a single edit after it has no name
    road.SetParameter(gain(4, 0, 1));
    road.SetParameter(gain(1, 0, 2));
    image->SetRegister(RegistersOfChannel(0).level, 7, false); // something for the copy to change
    // Copies channel 1 to its partner, channel 0. Their levels must differ, 7 against the
    // untouched 0, or the copy would find nothing to change and report no action.
    road.CopyToPartners(1);

    using Name = std::pair<EditAction, int>;
    EXPECT_EQ(names, (std::vector<Name>{{EditAction::Fit, 0},
                                        {EditAction::Edit, -1},
                                        {EditAction::Edit, -1},
                                        {EditAction::Edit, -1},
                                        {EditAction::PairingCopy, 1}}));
    EXPECT_EQ(gestures.back(), true) << "a pairing copy is never merged with an edit before it";
    EXPECT_EQ(road.Action(), EditAction::PairingCopy) << "the last action keeps its name until the next begins";
    road.SetParameter(gain(0, 2, 6));
    EXPECT_EQ(road.Action(), EditAction::Edit);
}

TEST_F(EditRoadTest, DeviceSettingsAndModeCommands)
{
    EXPECT_TRUE(road.SetDeviceSetting(Parameter::NoiseGate, 29));
    EXPECT_TRUE(road.SetDeviceSetting(Parameter::InputSource, 2));
    EXPECT_FALSE(road.SetDeviceSetting(Parameter::Probe, 1));
    EXPECT_FALSE(road.SetDeviceSetting(Parameter::BandGain, 1));
    // The noise gate was set first, but the scan lists the lower register number first. The two
    // refused parameters leave no mark.
    EXPECT_EQ(pendingRegisters(), (std::vector<int>{REG_INPUT_SOURCE, REG_NOISE_GATE}));
    EXPECT_EQ(image->GetRegister(REG_NOISE_GATE), 29);
    EXPECT_EQ(actions.size(), 2u) << "each setting is a step of its own";

    // Commands are orders: the same one twice is sent twice, and none is an action.
    image->ClearFlags();
    actions.clear();
    road.SelectMode(3);
    // The order is in the high byte and the mode in the low one: 0x500 + 3 selects mode 3, 0x600 +
    // 3 recalls it and 0x700 + 0 stores mode 0.
    EXPECT_EQ(image->GetRegister(REG_MODE_COMMAND), 0x503);
    EXPECT_EQ(image->GetRegister(REG_CURRENT_MODE), 3);
    EXPECT_EQ(pendingRegisters(), std::vector<int>{REG_MODE_COMMAND});
    image->ClearFlags();
    // The register already holds 0x503. An ordinary edit with an equal value would be dropped, but
    // a command has to be marked again.
    road.SelectMode(3);
    EXPECT_TRUE(pending(REG_MODE_COMMAND));
    road.RecallMode(3);
    EXPECT_EQ(image->GetRegister(REG_MODE_COMMAND), 0x603);
    EXPECT_TRUE(pending(REG_MODE_COMMAND));
    image->ClearFlags();
    road.StoreMode(0);
    EXPECT_EQ(image->GetRegister(REG_MODE_COMMAND), 0x700);
    EXPECT_FALSE(pending(REG_MODE_COMMAND)) << "the store request carries it";
    EXPECT_TRUE(actions.empty());
}

TEST_F(EditRoadTest, RestoredValuesAreSentAndShownButAreNoNewAction)
{
    groups.front = true;
    const int ch0 = RegistersOfChannel(0).level, ch1 = RegistersOfChannel(1).level;
    road.SetParameter({WINDOW_FIRST_STRIP, STRIP_LEVEL, EncodeLevel(-6, false)});
    ASSERT_EQ(actions.size(), 1u);
    image->ClearFlags();
    shown.clear();

    // The last entry repeats channel 0, which is 0 by then, so only two registers count as
    // restored. They are shown in the order of the list, not of their numbers.
    EXPECT_EQ(road.Restore({{ch1, 0}, {ch0, 0}, {ch0, 0}}), 2);
    EXPECT_EQ(image->GetRegister(ch0), 0);
    EXPECT_EQ(image->GetRegister(ch1), 0);
    EXPECT_EQ(pendingRegisters(), (std::vector<int>{ch0, ch1}));
    EXPECT_EQ(shown, (std::vector<int>{ch1, ch0})) << "every restored register is shown, the edited one too";
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(EditRoadTest, DeviceValuesComeBackThroughTheRoad)
{
    EXPECT_FALSE(road.HoldsDeviceValues());
    // One past the last register. It is ignored completely: the list of shown registers at the end
    // does not hold it.
    road.Arrived(REGISTER_COUNT);
    EXPECT_FALSE(road.HoldsDeviceValues());
    int changed = 0;
    road.deviceChanged = [&changed] { ++changed; };
    road.Arrived(REG_CURRENT_MODE);
    road.Arrived(REG_MODE_COMMAND);
    EXPECT_EQ(changed, 0) << "mode replies are no settings";
    road.Arrived(RegistersOfChannel(0).level);
    road.Arrived(REG_NOISE_GATE);
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(road.HoldsDeviceValues());
    // Mode replies do reach the display, although they do not count as changed settings.
    EXPECT_EQ(shown,
              (std::vector<int>{REG_CURRENT_MODE, REG_MODE_COMMAND, RegistersOfChannel(0).level, REG_NOISE_GATE}));
    EXPECT_TRUE(actions.empty());
}

} // namespace
