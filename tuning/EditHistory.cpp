// The undo and redo history.
#include "tuning/EditHistory.h"

#include <algorithm>
#include <set>
#include <utility>

bool EditHistory::sameRegisters(const EditStep &a, const EditStep &b)
{
    if (a.changes.size() != b.changes.size())
        return false;
    for (const RegisterChange &c : b.changes)
        if (std::none_of(a.changes.begin(), a.changes.end(), [&c](const RegisterChange &d) { return d.reg == c.reg; }))
            return false;
    return true;
}

void EditHistory::Push(EditStep step)
{
    if (step.changes.empty() && step.keptTuning < 0 && !ChangesPages(step))
        return;
    undone_.clear();
    if (!done_.empty()) {
        EditStep &last = done_.back();
        if (!step.gesture && !last.gesture && !step.changes.empty() && step.at - last.at <= MERGE_PAUSE &&
            sameRegisters(last, step)) {
            // The merged step goes from the first step's before values (and modes) to this one's
            // after values.
            for (RegisterChange &c : last.changes)
                for (const RegisterChange &d : step.changes)
                    if (d.reg == c.reg)
                        c.after = d.after;
            last.at = step.at;
            last.pagesAfter = step.pagesAfter;
            std::erase_if(last.changes, [](const RegisterChange &c) { return c.before == c.after; });
            if (last.changes.empty() && !ChangesPages(last))
                done_.pop_back();
            return;
        }
    }
    done_.push_back(std::move(step));
    while (done_.size() > limit_)
        done_.pop_front();
}

void EditHistory::Clear()
{
    done_.clear();
    undone_.clear();
}

namespace {

// Moves the last step of `from` to the end of `to` and returns it.
template <typename From, typename To>
std::optional<EditStep> moveLast(From &from, To &to)
{
    if (from.empty())
        return std::nullopt;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return to.back();
}

} // namespace

std::optional<EditStep> EditHistory::TakeUndo()
{
    return moveLast(done_, undone_);
}

std::optional<EditStep> EditHistory::TakeRedo()
{
    return moveLast(undone_, done_);
}

std::size_t EditHistory::MemoryBytes() const
{
    std::size_t bytes = sizeof(*this);
    const auto add = [&bytes](const EditStep &s) {
        bytes += sizeof(EditStep) + s.changes.capacity() * sizeof(RegisterChange) +
                 (s.keptBefore.capacity() + s.keptAfter.capacity()) * sizeof(int32_t);
    };
    std::for_each(done_.begin(), done_.end(), add);
    std::for_each(undone_.begin(), undone_.end(), add);
    return bytes + undone_.capacity() * sizeof(EditStep) - undone_.size() * sizeof(EditStep);
}

std::vector<std::pair<int, int32_t>> UndoValues(const EditStep &step)
{
    std::vector<std::pair<int, int32_t>> values;
    values.reserve(step.changes.size());
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c)
        values.emplace_back(c->reg, c->before);
    return values;
}

std::vector<std::pair<int, int32_t>> RedoValues(const EditStep &step)
{
    std::vector<std::pair<int, int32_t>> values;
    values.reserve(step.changes.size());
    for (const RegisterChange &c : step.changes)
        values.emplace_back(c.reg, c.after);
    return values;
}

StepSubject SubjectOf(const EditStep &step)
{
    // A parameter is what a page shows as one value (a band's gain, a channel's level, the main
    // volume's six registers); a linked partner's copy of it counts as the same parameter. The
    // step is named after the channel of its first change, the one the user edited.
    StepSubject subject;
    std::set<std::pair<int, int>> parameters; // (kind, band or register)
    for (const RegisterChange &c : step.changes) {
        const std::optional<RegisterPlace> place = PlaceOfRegister(c.reg);
        if (!place)
            continue;
        const std::optional<ParameterAddress> at = LocateRegister(c.reg);
        const int band = at ? at->band : -1;
        // Registers no page shows (the spares a pairing copies) each count on their own.
        const int detail = at ? band : 1000 + c.reg;
        parameters.insert({int(place->parameter), detail});
        const int channel = LayoutOf(place->parameter).PerOutput() ? ChannelOfSlot(place->slot) : -1;
        if (channel >= 0)
            subject.channels |= 1u << channel;
        if (parameters.size() == 1 && subject.parameters == 0) {
            subject.kind = place->parameter;
            subject.band = band;
            subject.channel = channel;
            subject.parameters = 1;
        }
    }
    subject.parameters = int(parameters.size());
    if (subject.parameters != 1)
        subject.band = -1;
    return subject;
}
