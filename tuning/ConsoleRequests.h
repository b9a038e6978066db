// The System dialog's requests answered by the console: edits go through the edit road,
// operations to the link (none without one), values come from the register image.
#pragma once

#include "presets/SystemRequests.h"

class DeviceLink;
class EditRoad;
class RegisterImage;
struct LinkState;

class ConsoleRequests final : public SystemRequests {
public:
    // `link` may be null (no device backend): the operations then do nothing.
    ConsoleRequests(EditRoad &road, RegisterImage &image, LinkState &state, DeviceLink *link);

    // While a preset file is open (the link runs on the simulated processor loaded from it),
    // recall, store and upload do nothing.
    void SetEditingFile(bool editing) { editingFile_ = editing; }
    bool EditingFile() const override { return editingFile_; }

    bool LinkUp() const override;
    int CurrentMode() const override;
    int InputSource() const override;
    int NoiseGate() const override;
    std::u16string ModeName(int mode) const override;
    bool TakeArrivedModeName(int mode, std::u16string &name) override;

    void SetInputSource(int source) override;
    void SetNoiseGate(int value) override;
    void SelectMode(int mode) override;
    void RecallMode(int mode) override;
    void StoreMode(int mode, const std::u16string &name) override;
    void SaveToFile(const std::filesystem::path &path) override;
    void UploadFile(const std::filesystem::path &path) override;

private:
    EditRoad &road_;
    RegisterImage &image_;
    LinkState &state_;
    DeviceLink *link_;
    bool editingFile_ = false;
};
