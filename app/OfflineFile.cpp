// A preset file edited on the simulated processor.
#include "app/OfflineFile.h"

#include "link/RegisterImage.h"
#include "sim/SimulatedProcessor.h"

#include <span>

OfflineFile::Opened OfflineFile::Open(const std::filesystem::path &path, int model)
{
    CZB_FileData file;
    if (file.ReadModeFile(path) != MODE_FILE_OK)
        return Opened::NotRead;
    if (file.LockFlag() == 1)
        return Opened::Locked;
    if (file.ModelCode() != model)
        return Opened::OtherModel;
    std::vector<int32_t> values = file.Values();
    const size_t count = values.size();
    values.resize(size_t(kPresetRegisterCount));
    for (size_t reg = count; reg < values.size(); ++reg)
        values[reg] = FactoryRegisterValue(int(reg));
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
    if (values_.empty())
        return MODE_FILE_EMPTY_NAME;
    const std::vector<int32_t> values = valuesFrom(image);
    file_.SetSaveTime(values == values_ ? file_.FileTime() : PresetTimeNow());
    const int result =
        file_.ReplaceModeFile(path_, std::span<const int32_t, kPresetRegisterCount>(values.data(), values.size()));
    if (result != MODE_FILE_OK)
        return result;
    values_ = values;
    // The file as written: its time and bytes are what the next save keeps.
    file_.ReadModeFile(path_);
    return result;
}
