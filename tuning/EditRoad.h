// The one road by which the user's changes reach the register image, and by which the device's
// values come back to the windows.
//
// Every edit is a set of values: a page parameter with the register value its control gives
// (ParameterEdit), a device-wide setting (noise gate, input source) or a mode command. The road
// stores what differs from the image with SetRegister, marks it for sending while sending is on,
// copies linked rows to the partners of the groups now on, and tells the windows about every
// register it changed that the editing control does not show itself (the partners' values).
//
// A user action may change many registers (a drag from press to release, one "RST", a pairing
// copy): the owner brackets it with BeginAction and EndAction, and the road hands the registers
// the action changed, with their values before and after, to actionDone once. A change outside
// any bracket is an action of its own.
//
// C++ only, used on the user-interface thread.
#pragma once

#include "tuning/ParameterModel.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class RegisterImage;

// A page parameter (window and parameter number) and the register value the user gave it.
struct ParameterEdit {
    int window = -1;
    int parameter = -1;
    int value = -1;
};

// What a bracketed user action was, so that its undo step can be named after it. An action
// bracketed without a name, and any single edit, is an Edit.
enum class EditAction : int {
    Edit = 0,
    Reset,          // "RST" on an equaliser page
    Pass,           // "Pass" on or off
    GraphicMode,    // the switch to graphic mode (every Q back to the default)
    ParametricMode, // the switch to parametric mode
    PairingCopy,    // a link group switched on: the reference channel copied to its partners
    ImportFilters,  // a filter file imported into a page
    Fit,            // a fit's proposal applied
    Distances,      // the delays computed from the speakers' distances
    CopyTuningAToB, // one compared tuning copied over the other
    CopyTuningBToA,
    Count
};
// The action's name as an integer taken from a message: anything unknown is an Edit.
constexpr EditAction EditActionFrom(long long number)
{
    return number > 0 && number < static_cast<long long>(EditAction::Count) ? static_cast<EditAction>(number)
                                                                            : EditAction::Edit;
}

// One register an action changed.
struct RegisterChange {
    int reg = -1;
    int32_t before = 0;
    int32_t after = 0;
    bool operator==(const RegisterChange &) const = default;
};

class EditRoad {
public:
    explicit EditRoad(RegisterImage &image);
    EditRoad(const EditRoad &) = delete;
    EditRoad &operator=(const EditRoad &) = delete;

    // Registers whose value the road changed for a control other than the one that made the
    // edit (a linked partner's row), and registers that arrived from the device: the window
    // that shows the register decodes it. Called synchronously.
    std::function<void(int reg)> show;
    // The link groups now on; none when unset.
    std::function<LinkGroups()> groups;
    // A user action ended having changed these registers (in the order first changed);
    // `gesture` is true for an action the owner bracketed (a drag, "RST"), false for a single
    // edit (a typed value, a wheel step, a fader move).
    std::function<void(const std::vector<RegisterChange> &, bool gesture)> actionDone;
    // The image took a value the road stored: an edit, a link copy, or a value put back (undo,
    // redo, a switch between tunings). Called once when such an edit (or a bracketed action) is
    // complete, apart from actionDone, so that the history keeps that observer to itself.
    std::function<void()> edited;
    // A value of a setting the user edits arrived from the device (a full read, a recall, an
    // upload): what the history holds no longer describes the device.
    std::function<void()> deviceChanged;
    // A user action begins, before it stores its first value (the outermost BeginAction, or a
    // single edit outside any bracket): the owner notes what it keeps beside the registers (the
    // pages' modes, the link groups), to record it with the step.
    std::function<void()> actionBegins;

    // Whether edits are marked for sending and copied to partners. Off during start-up and while
    // a pairing stores the pages' values into the image.
    void SetSending(bool on) { sending_ = on; }
    bool Sending() const { return sending_; }

    // Brackets of a user action; they nest, and the outermost EndAction completes the action.
    // The first bracket that names the action names it, with the channel it began on (the page's
    // channel, a pairing copy's reference; -1 for none).
    void BeginAction(EditAction action = EditAction::Edit, int channel = -1);
    void EndAction();
    // The name and channel of the action under way or last completed: valid while actionDone
    // runs and after the action's end until the next one begins (an Edit with channel -1 for a
    // single edit).
    EditAction Action() const { return action_; }
    int ActionChannel() const { return actionChannel_; }
    // Whether an action is under way (between its begin and its end).
    bool InAction() const { return depth_ != 0; }

    // A page parameter takes a value: each of its registers that holds another value takes it,
    // then a linked row is copied to the partners. False for a window or parameter number outside
    // the table or a negative value; nothing changes then.
    bool SetParameter(const ParameterEdit &edit);
    // A device-wide setting that no page shows (noise gate, input source): stored and sent when
    // it differs. False for any other parameter.
    bool SetDeviceSetting(Parameter parameter, int32_t value);
    // Mode commands: always stored and sent, as the device acts on each one, and never part of an
    // action. AskModeName asks the device for the mode's name; select does so and shows the
    // mode as current; recall is sent at once; store is carried by the link's store request,
    // which the caller gives the same mode.
    void AskModeName(int mode);
    void SelectMode(int mode);
    void RecallMode(int mode);
    void StoreMode(int mode);
    // The link copy of one row of `channel` to the partners of the groups now on: each partner
    // register that holds another value takes it and is shown. Nothing while sending is off, for
    // the mute row, or for a row or channel out of range. Returns the registers written.
    int CopyRow(int channel, int row);
    // The pairing copy: every row of `channel` except the delay goes to the partners of the
    // groups now on. One action, named a pairing copy from `channel`. Returns the registers
    // written.
    int CopyToPartners(int channel);

    // Puts registers back to earlier values (undo, redo, a switch between tunings): each that
    // holds another value takes it, is sent and is shown, in the given order. No link copy runs
    // (the values hold the partners' registers themselves), and it is no new action. Returns the
    // registers written.
    int Restore(const std::vector<std::pair<int, int32_t>> &values);

    // A register arrived from the device: the image holds the device's values from now on, and
    // the window that shows the register decodes it.
    void Arrived(int reg);
    // Whether the image holds values the device sent (until then it holds zeros, which are no
    // settings).
    bool HoldsDeviceValues() const { return deviceValues_; }

private:
    // Stores a value the user gave; `announce` tells the windows (for registers the editing
    // control does not show). False when the register already held the value.
    bool store(int reg, int32_t value, bool announce);
    void finishIfOutside();
    // Opens one more level of the action under way; the outermost tells actionBegins.
    void enter();
    // Tells `edited` once after an operation that stored values, not once per register.
    void noticeEdits();

    RegisterImage &image_;
    bool sending_ = false;
    bool deviceValues_ = false;
    int depth_ = 0;
    bool bracketed_ = false; // the action under way was begun by the owner
    bool restoring_ = false;
    bool storedSinceNotice_ = false;
    std::vector<RegisterChange> changes_;
    EditAction action_ = EditAction::Edit;
    int actionChannel_ = -1;
};
