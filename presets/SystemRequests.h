// What the System dialog's pages need from the console: the device values they show and the
// edits and requests they raise. The pages hold nothing else of the link or the register image;
// the main window answers through its edit road and the link.
#pragma once

#include <filesystem>
#include <string>

class SystemRequests {
public:
    virtual ~SystemRequests() = default;

    // Whether the link reads and writes a processor now.
    virtual bool LinkUp() const = 0;
    // Whether the console edits a preset file rather than a processor. The commands that would
    // replace the tuning (recall, upload) or store it in a mode are off then: the file would lose
    // its tuning, or the tuning would go to a mode of no processor.
    virtual bool EditingFile() const { return false; }
    // The device's values as the register image holds them.
    virtual int CurrentMode() const = 0;
    virtual int InputSource() const = 0; // 1 high-level, 2 low-level input
    virtual int NoiseGate() const = 0;   // register value
    // Mode 1..16's name as the device last sent it (empty before it has), at most 25 units.
    virtual std::u16string ModeName(int mode) const = 0;
    // Whether the device sent mode's name since the last call; if so `name` := that name, else
    // `name` is left alone. The names of other modes that arrived meanwhile are passed over.
    virtual bool TakeArrivedModeName(int mode, std::u16string &name) = 0;

    // Edits of device-wide settings, sent when they differ from what the device holds.
    virtual void SetInputSource(int source) = 0;
    virtual void SetNoiseGate(int value) = 0;
    // Mode commands for mode 1..8: select asks the device for the mode's name (the mode shown
    // as current stays what the device reports); recall and store
    // raise the link's requests (store sends `name`, 25 units).
    virtual void SelectMode(int mode) = 0;
    virtual void RecallMode(int mode) = 0;
    virtual void StoreMode(int mode, const std::u16string &name) = 0;
    // Preset files: read the device into a file; write a file's scene into the device.
    virtual void SaveToFile(const std::filesystem::path &path) = 0;
    virtual void UploadFile(const std::filesystem::path &path) = 0;
};
