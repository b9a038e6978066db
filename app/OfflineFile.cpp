// A preset file edited on the simulated processor.
#include "app/OfflineFile.h"

#include "link/RegisterImage.h"
#include "sim/SimulatedProcessor.h"

#include <span>

OfflineFile::Opened OfflineFile::Open(const std::filesystem::path &path, int model)
{
    CZB_FileData file;
    switch (file.ReadModeFile(path)) {
    case MODE_FILE_OK:
        break;
    case MODE_FILE_OTHER_VERSION:
        return Opened::OtherVersion;
    default:
        return Opened::NotRead;
    }
    if (file.LockFlag() == 1)
        return Opened::Locked;
    if (file.ModelCode() != model)
        return Opened::OtherModel;
    // The reader gives every register of the model or refuses the file, so a save writes back
    // exactly the registers that were read.
    std::vector<int32_t> values = file.Values();
    path_ = path;
    file_ = std::move(file);
    file_.SetKeepLayout(true);
    values_ = std::move(values);
    arrived_.assign(values_.size(), false);
    return Opened::Ok;
}

void OfflineFile::LoadInto(SimulatedProcessor &processor) const
{
    for (int reg = 0; reg < int(values_.size()); ++reg)
        if (HoldsSetting(reg))
            processor.SetRegister(reg, uint16_t(values_[size_t(reg)]));
}

void OfflineFile::Arrived(int reg)
{
    if (reg >= 0 && reg < int(arrived_.size()))
        arrived_[size_t(reg)] = true;
}

bool OfflineFile::holdsImageValue(int reg) const
{
    return arrived_[size_t(reg)] && HoldsSetting(reg);
}

// The settings are what the console edits, and the image holds each edit the moment it is made,
// while the processor has it only after the next write pass. The link's own registers (probe,
// modes, keepalive) are none of the file's business and keep what the file holds.
std::vector<int32_t> OfflineFile::valuesFrom(const RegisterImage &image) const
{
    std::vector<int32_t> values = values_;
    for (int reg = 0; reg < int(values.size()); ++reg)
        if (holdsImageValue(reg))
            values[size_t(reg)] = image.GetRegister(reg);
    return values;
}

bool OfflineFile::Edited(const RegisterImage &image) const
{
    for (int reg = 0; reg < int(values_.size()); ++reg)
        if (holdsImageValue(reg) && image.GetRegister(reg) != values_[size_t(reg)])
            return true;
    return false;
}

int OfflineFile::Save(const RegisterImage &image)
{
    return SaveAs(image, path_);
}

int OfflineFile::SaveAs(const RegisterImage &image, const std::filesystem::path &path)
{
    if (values_.empty())
        return MODE_FILE_EMPTY_NAME;
    const std::vector<int32_t> values = valuesFrom(image);
    file_.SetSaveTime(values == values_ ? file_.FileTime() : PresetTimeNow());
    const int result =
        file_.ReplaceModeFile(path, std::span<const int32_t, kPresetRegisterCount>(values.data(), values.size()));
    if (result != MODE_FILE_OK)
        return result;
    path_ = path;
    values_ = values;
    // The file as written: its time and bytes are what the next save keeps.
    file_.ReadModeFile(path_);
    return result;
}
