// The undo and redo history of the user's edits: each step holds the registers one action
// changed, with their values before and after. Undo puts the before values back through the edit
// road, redo the after values.
//
// Steps that are no gesture of their own (a wheel or arrow-key step, a fader move, a typed
// value) merge with the step before when they change the same registers within a short pause,
// so that turning the wheel through ten steps is one step back. The history keeps at most
// `limit` steps; the oldest go first.
//
// C++ only, used on the user-interface thread.
#pragma once

#include "tuning/EditRoad.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

// What the pages show beside the registers, which no register holds and an undo puts back with
// the values: each channel's equaliser mode (true: parametric) and the link groups.
struct PageModes {
    std::array<bool, CHANNEL_COUNT> parametric{};
    LinkGroups groups;
    bool operator==(const PageModes &) const = default;
};

struct EditStep {
    std::vector<RegisterChange> changes; // in the order first changed
    bool gesture = false;                // a bracketed action (a drag, "RST"): never merged
    std::chrono::steady_clock::time_point at{};
    // A switch between the compared tunings: the tuning in use before and after (0 A, 1 B);
    // -1 for an edit.
    int tuningBefore = -1;
    int tuningAfter = -1;
    // What the step did, for its caption, and the channel it began on (the page's channel, a
    // pairing copy's reference; -1 for none).
    EditAction action = EditAction::Edit;
    int actionChannel = -1;
    // A copy over the compared tuning that is not in use: that tuning's kept values before and
    // after (-1: no such copy). It holds no register changes, as the image does not change.
    int keptTuning = -1;
    std::vector<int32_t> keptBefore{}, keptAfter{};
    // Appended: the pages' modes and link groups before and after the step. They differ for a
    // step that switched a page's mode (the mode switch, a partner or a page that took values
    // only parametric mode holds) or a link group (a pairing); such a step may change no
    // register at all.
    PageModes pagesBefore{};
    PageModes pagesAfter{};
};

// Whether a step switched a page's mode or a link group.
inline bool ChangesPages(const EditStep &step)
{
    return step.pagesBefore != step.pagesAfter;
}

class EditHistory {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t DEFAULT_LIMIT = 1000;
    static constexpr std::chrono::milliseconds MERGE_PAUSE{800};

    explicit EditHistory(std::size_t limit = DEFAULT_LIMIT) : limit_(limit == 0 ? 1 : limit) {}

    // A finished action: drops what could be redone, then merges with the last step or is added.
    void Push(EditStep step);
    // Forgets everything (values came from the device).
    void Clear();

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // The step the next undo or redo acts on; null when there is none.
    const EditStep *NextUndo() const { return done_.empty() ? nullptr : &done_.back(); }
    const EditStep *NextRedo() const { return undone_.empty() ? nullptr : &undone_.back(); }
    // Moves the next step to the other list and returns it; nothing when there is none.
    std::optional<EditStep> TakeUndo();
    std::optional<EditStep> TakeRedo();

    std::size_t Steps() const { return done_.size(); }
    std::size_t Limit() const { return limit_; }
    // What the history holds, in bytes (the steps and their changes).
    std::size_t MemoryBytes() const;

private:
    static bool sameRegisters(const EditStep &a, const EditStep &b);

    std::size_t limit_;
    std::deque<EditStep> done_;
    std::vector<EditStep> undone_;
};

// The registers a step puts back: its before values for undo, its after values for redo, in the
// order they are to be written.
std::vector<std::pair<int, int32_t>> UndoValues(const EditStep &step);
std::vector<std::pair<int, int32_t>> RedoValues(const EditStep &step);

// What a step changed, for its caption: the parameter of its first change (kind, channel,
// band) and how many parameters it changed in all, a linked partner's copy counting as the same.
struct StepSubject {
    int parameters = 0; // distinct parameters (a band's gain, a channel's level, ...)
    ParameterKind kind = ParameterKind::LevelPhase;
    int channel = -1; // the channel of the first change; -1 for a setting of the whole device
    int band = -1;    // the band of a single band parameter
    unsigned channels = 0; // bit c set: a register of channel c changed
};
StepSubject SubjectOf(const EditStep &step);
