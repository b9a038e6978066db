// The undo history: merging of quick single steps, gestures kept apart, redo dropped by a new
// step, the bound, the values undo and redo put back, and what a step is named after.
#include "tuning/EditHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

const EditHistory::Clock::time_point T0{};

EditStep step(std::vector<RegisterChange> changes, EditHistory::Clock::duration at, bool gesture = false)
{
    return {std::move(changes), gesture, T0 + at};
}

TEST(EditHistory, QuickStepsOnOneFieldMergeGesturesAndPausesDoNot)
{
    EditHistory history;
    // Three wheel steps on one gain within the pause: one step from the first value to the last.
    history.Push(step({{40, 500, 501}}, 0ms));
    history.Push(step({{40, 501, 502}}, 300ms));
    history.Push(step({{40, 502, 503}}, 600ms));
    ASSERT_EQ(history.Steps(), 1u);
    EXPECT_EQ(history.NextUndo()->changes, (std::vector<RegisterChange>{{40, 500, 503}}));

    history.Push(step({{40, 503, 504}}, 600ms + EditHistory::MERGE_PAUSE + 1ms)); // after a pause
    history.Push(step({{41, 100, 101}}, 1500ms));                                 // another field
    history.Push(step({{41, 101, 102}}, 1600ms, true));                           // a drag
    history.Push(step({{41, 102, 103}}, 1700ms));                                 // after a drag
    EXPECT_EQ(history.Steps(), 5u);

    // Steps back and forth to where they began vanish.
    history.Push(step({{41, 103, 102}}, 1800ms));
    EXPECT_EQ(history.Steps(), 4u);
}

TEST(EditHistory, UndoRedoAndANewStepDropsWhatCouldBeRedone)
{
    EditHistory history;
    history.Push(step({{10, 1, 2}, {11, 5, 6}}, 0ms, true));
    history.Push(step({{12, 7, 8}}, 5s));
    EXPECT_FALSE(history.CanRedo());

    std::optional<EditStep> undone = history.TakeUndo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(UndoValues(*undone), (std::vector<std::pair<int, int32_t>>{{12, 7}}));
    undone = history.TakeUndo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(UndoValues(*undone), (std::vector<std::pair<int, int32_t>>{{11, 5}, {10, 1}})) << "last change first";
    EXPECT_FALSE(history.TakeUndo());
    EXPECT_TRUE(history.CanRedo());

    const std::optional<EditStep> redone = history.TakeRedo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(RedoValues(*redone), (std::vector<std::pair<int, int32_t>>{{10, 2}, {11, 6}}));
    history.Push(step({{13, 0, 1}}, 10s));
    EXPECT_FALSE(history.CanRedo()) << "a new step ends the redo";
    EXPECT_EQ(history.Steps(), 2u);

    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

// A copy over the compared tuning not in use changes no register, yet is a step of its own.
TEST(EditHistory, ACopyOverTheTuningNotInUseIsAStepWithoutRegisterChanges)
{
    EditHistory history;
    history.Push(step({}, 0ms, true));
    EXPECT_FALSE(history.CanUndo()) << "an action that changed nothing is no step";
    EditStep copy = step({}, 1s, true);
    copy.action = EditAction::CopyTuningAToB;
    copy.keptTuning = 1;
    copy.keptBefore = {1, 2};
    copy.keptAfter = {3, 4};
    history.Push(copy);
    ASSERT_EQ(history.Steps(), 1u);
    const std::optional<EditStep> undone = history.TakeUndo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->keptBefore, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(history.CanRedo());
}

TEST(EditHistory, KeepsAtMostItsLimitAndStaysSmall)
{
    EditHistory history;
    for (int i = 0; i < 1500; ++i)
        history.Push(step({{i % 1000, 0, i + 1}}, std::chrono::seconds(i), true));
    EXPECT_EQ(history.Steps(), EditHistory::DEFAULT_LIMIT);
    EXPECT_EQ(history.NextUndo()->changes[0].after, 1500);
    // A drag with its linked partner changes six registers; a thousand such steps stay well
    // under a megabyte.
    EditHistory drags;
    for (int i = 0; i < 1000; ++i)
        drags.Push(step({{1, 0, i + 1}, {2, 0, i + 1}, {3, 0, i + 1}, {4, 0, i + 1}, {5, 0, i + 1}, {6, 0, i + 1}},
                        std::chrono::seconds(i), true));
    EXPECT_LT(drags.MemoryBytes(), 1u << 20);
}

TEST(EditHistory, AStepIsNamedAfterItsFirstParameter)
{
    const ChannelRegisters ch0 = RegistersOfChannel(0), ch1 = RegistersOfChannel(1), ch4 = RegistersOfChannel(4);
    struct Case {
        std::vector<RegisterChange> changes;
        int parameters;
        ParameterKind kind;
        int channel, band;
        unsigned channels; // every channel touched, by bit
    } cases[] = {
        {{{ch0.BandGain(4), 500, 530}, {ch1.BandGain(4), 500, 530}}, 1, ParameterKind::BandGain, 0, 4, 0b11},
        {{{ch4.level, 1, 2}}, 1, ParameterKind::LevelPhase, 4, -1, 0b10000},
        {{{22, 500, 560}, {23, 500, 560}, {28, 500, 560}}, 1, ParameterKind::MainVolume, -1, -1, 0},
        {{{REG_NOISE_GATE, 0, 3}}, 1, ParameterKind::NoiseGate, -1, -1, 0},
        {{{ch1.BandGain(0), 1, 2}, {ch1.BandQ(0), 1, 2}, {ch1.highPassCorner, 1, 2}},
         3,
         ParameterKind::BandGain,
         1,
         -1,
         0b10},
        // Delays of several outputs are one parameter, as a partner's copy is; the channels tell them.
        {{{ch4.delay, 0, 9}, {ch0.delay, 0, 5}, {RegistersOfChannel(5).delay, 0, 1}},
         1,
         ParameterKind::Delay,
         4,
         -1,
         0b110001},
    };
    for (const Case &c : cases) {
        const StepSubject subject = SubjectOf(step(c.changes, 0ms));
        EXPECT_EQ(subject.parameters, c.parameters) << c.changes[0].reg;
        EXPECT_EQ(subject.kind, c.kind) << c.changes[0].reg;
        EXPECT_EQ(subject.channel, c.channel) << c.changes[0].reg;
        EXPECT_EQ(subject.band, c.band) << c.changes[0].reg;
        EXPECT_EQ(subject.channels, c.channels) << c.changes[0].reg;
    }
}

// A step may switch a page's mode or a link group without changing a register (a switch to
// parametric mode, a pairing of channels that agreed already): it is kept. A merged step keeps
// the modes it began with and takes those the last single step ended with.
TEST(EditHistory, StepsThatSwitchModesOrGroupsAreKept)
{
    PageModes graphic, parametric, linked;
    parametric.parametric[1] = true;
    linked.groups.front = true;
    const auto switched = [](std::vector<RegisterChange> changes, EditHistory::Clock::duration at,
                             const PageModes &before, const PageModes &after, bool gesture) {
        EditStep s = step(std::move(changes), at, gesture);
        s.pagesBefore = before;
        s.pagesAfter = after;
        return s;
    };

    EditHistory history;
    history.Push(switched({}, 0ms, graphic, graphic, true));
    EXPECT_EQ(history.Steps(), 0u) << "nothing changed";
    history.Push(switched({}, 0ms, graphic, parametric, true));
    history.Push(switched({}, 10ms, graphic, linked, true));
    ASSERT_EQ(history.Steps(), 2u);
    EXPECT_EQ(history.NextUndo()->pagesAfter, linked);

    // A typed frequency that switched the partner, then typed back within the pause: the
    // registers are as before, but the partner's switch stays a step.
    EditHistory typed;
    typed.Push(switched({{40, 500, 501}}, 0ms, graphic, parametric, false));
    typed.Push(switched({{40, 501, 500}}, 300ms, parametric, parametric, false));
    ASSERT_EQ(typed.Steps(), 1u);
    EXPECT_TRUE(typed.NextUndo()->changes.empty());
    EXPECT_EQ(typed.NextUndo()->pagesBefore, graphic);
    EXPECT_EQ(typed.NextUndo()->pagesAfter, parametric);
    // Without a switch, the same back and forth vanishes.
    EditHistory plain;
    plain.Push(switched({{40, 500, 501}}, 0ms, parametric, parametric, false));
    plain.Push(switched({{40, 501, 500}}, 300ms, parametric, parametric, false));
    EXPECT_EQ(plain.Steps(), 0u);
}

} // namespace
