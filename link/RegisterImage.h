// The PC's mirror of the processor's registers, its mode names and the status it reports.
//
// Three threads use the image without a lock: the user-interface thread stores values and
// raises writePending (SetRegister), the transport's reader thread stores what the device
// reports (StoreReadValue, AcknowledgeWrite, StoreModeName), and the link thread scans the
// flags and clears them. Every field is an atomic word written whole, and each transition
// has one writer at a time, so a lost race costs at most one extra transmission or refresh.
#pragma once

#include "device/RegisterLayout.h"
#include "link/ReplySemaphore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr int REGISTER_SLOTS = 1523; // ten spare slots, cleared with the rest
inline constexpr int MODE_COUNT = 16;       // device modes 1..16
inline constexpr int MODE_NAME_UNITS = 25;  // UTF-16 units per mode name

// REGISTER_COUNT and the registers the link uses by name (REG_PROBE, REG_CURRENT_MODE,
// REG_MODE_COMMAND, REG_KEEPALIVE) come from the register layout.

inline constexpr int MODE_ACTION_SELECT = 0x05; // ask for the mode's name
inline constexpr int MODE_ACTION_RECALL = 0x06;
inline constexpr int MODE_ACTION_STORE = 0x07;

// A write that was never acknowledged is transmitted at most this many times.
inline constexpr int WRITE_TRANSMISSIONS_MAX = 11;

struct RegisterSlot {
    // Only the low 16 bits travel; values from the device are 0..65535. Some parameters use
    // bit 15 as a flag, so these are bit patterns rather than signed numbers.
    std::atomic<int32_t> value{0};
    // Transmissions since the counter was last reset; drives the write give-up rule.
    std::atomic<uint8_t> retryCount{0};
    // 1 while the device delivered a value the windows have not been told about.
    std::atomic<int32_t> received{0};
    // 1 while a value changed on the PC still has to reach the device.
    std::atomic<int32_t> writePending{0};
};

using ModeName = std::array<std::atomic<char16_t>, MODE_NAME_UNITS>;

struct DeviceStatus {
    std::atomic<int32_t> deviceId{0};           // 146 marks a supported processor
    std::atomic<int32_t> modeCount{MODE_COUNT}; // highest mode the locked mask applies to
    std::atomic<uint32_t> lockedModeMask{0};    // bit m: mode m is locked
    std::atomic<int32_t> currentModeLocked{0};  // 1: a full read is refused
};

class RegisterImage {
public:
    RegisterImage() = default;
    RegisterImage(const RegisterImage &) = delete;
    RegisterImage &operator=(const RegisterImage &) = delete;

    // Stores value when reg < 1513 and, when send is true, marks it for the write pass and wakes
    // the link thread (writeWake). Windows pass the main window's initialised flag as send.
    // Larger numbers change nothing.
    void SetRegister(int reg, int32_t value, bool send);
    // The stored value; 0 for a number outside the image.
    int32_t GetRegister(int reg) const;

    // Zeroes all 1523 slots; mode names and device status keep their contents.
    void ClearImage();
    // received and writePending of registers 0..1512 := 0.
    void ClearFlags();
    // received and retryCount of registers 0..1512 := 0.
    void ClearReceived();
    // Number of registers 0..1512 whose received flag is set.
    int CountReceived() const;

    // Whether a register holding a setting (not one of the link's own) has a change the device
    // has not acknowledged: made while it was away, or sent without an answer.
    bool HoldsUnsentEdits() const;

    // While on, read replies go to a side copy instead of the image (received is raised as
    // usual): the device's settings are read without replacing what the console holds, to be
    // compared with it. Its values stay until the next read aside.
    void ReadAside(bool on) { readingAside_.store(on ? 1 : 0); }
    int32_t AsideValue(int reg) const { return reg >= 0 && reg < REGISTER_COUNT ? aside_[size_t(reg)].load() : 0; }

    // A read reply delivered (reg, value): store it and raise received. A register the PC changed
    // and has not sent yet (writePending) keeps the PC's value, also one stored while the reply is
    // handled; it is sent by the next write pass. Register 1504 also updates currentModeLocked from
    // the locked-mode mask.
    void StoreReadValue(int reg, int32_t value);
    // A write reply echoed (reg, value): a match with the current value ends the write; a
    // mismatch (the value changed again while the packet was in flight) keeps it pending. A value
    // stored while the flag is being cleared is pending afterwards.
    void AcknowledgeWrite(int reg, int32_t echoedValue);
    // A mode-name reply for mode 1..16: the trimmed name goes to ModeNameBuffer and the table,
    // register 1505 := mode with received raised, writePending and retryCount cleared. Returns false (and
    // stores nothing) for a mode outside 1..16. name holds at most 25 units; see TrimModeName.
    bool StoreModeName(int mode, const char16_t *name, int length);

    // Called by the write pass for each register it puts into a write packet: returns the
    // 16-bit value to send and counts the transmission. On the eleventh transmission the
    // register gives up: its count is reset and writePending cleared, unless a window stored a
    // different value meanwhile.
    uint16_t TakeForWrite(int reg);
    // Called while building a read request, for each register except the request's last:
    // counts the request, wrapping the count to 0 after 10.
    void NoteReadRequest(int reg);

    RegisterSlot &Slot(int reg) { return slots_[reg]; }
    const RegisterSlot &Slot(int reg) const { return slots_[reg]; }

    // Mode names: entry m-1 holds mode m's name, 25 units, zero-filled.
    std::u16string ModeNameOf(int mode) const;
    std::u16string ModeNameBufferText() const;
    // The storing windows put the name to send here (at most 25 units, rest zero-filled).
    void SetModeNameBuffer(const std::u16string &name);
    char16_t ModeNameBufferUnit(int index) const;

    DeviceStatus status;

    // Released each time SetRegister marks a register to send: the idle pauses of the link
    // thread end on it, so an edit goes out without waiting for the next idle cycle. A counter
    // capped at 1, like the reply semaphore: releasing it never waits for the link thread, and a
    // burst of edits leaves one release.
    ReplySemaphore writeWake;

    // Test seam: called with the register number just before AcknowledgeWrite or a give-up in
    // TakeForWrite clears writePending, after the value has been looked at. Tests store a new
    // value there to force the race with a window. Unset in the program.
    std::function<void(int)> beforePendingCleared;
    // Test seam: called with the register number when StoreReadValue has found no mark and is
    // about to store the device's value. Tests store a window's value there. Unset in the program.
    std::function<void(int)> beforeReadStored;

private:
    void updateLockedMode(int32_t mode);
    // Ends the write of `value` (echoed, or given up): writePending and retryCount cleared, and
    // writePending raised again when a window has stored another value meanwhile.
    void endWrite(int reg, int32_t value);

    std::array<RegisterSlot, REGISTER_SLOTS> slots_{};
    std::array<std::atomic<int32_t>, REGISTER_COUNT> aside_{};
    std::atomic<int> readingAside_{0};
    std::array<ModeName, MODE_COUNT> modeNames_{};
    ModeName modeNameBuffer_{};
};

// The register image of the running program.
RegisterImage &Registers();

// Trims a received mode name in place (25 units): walking back from unit 24 to unit 2, every
// unit outside '!'..'z' becomes 0 until the first unit inside that range. Units 0 and 1 stay.
void TrimModeName(char16_t (&name)[MODE_NAME_UNITS]);
