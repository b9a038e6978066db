// The System dialog's requests on the edit road, the register image and the link.
#include "tuning/ConsoleRequests.h"

#include "link/DeviceLink.h"
#include "link/LinkState.h"
#include "link/RegisterImage.h"
#include "tuning/EditRoad.h"

ConsoleRequests::ConsoleRequests(EditRoad &road, RegisterImage &image, LinkState &state, DeviceLink *link)
    : road_(road), image_(image), state_(state), link_(link)
{
}

bool ConsoleRequests::LinkUp() const
{
    return state_.linkUp.load() != 0;
}

int ConsoleRequests::CurrentMode() const
{
    return image_.GetRegister(REG_CURRENT_MODE);
}

int ConsoleRequests::InputSource() const
{
    return image_.GetRegister(REG_INPUT_SOURCE);
}

int ConsoleRequests::NoiseGate() const
{
    return image_.GetRegister(REG_NOISE_GATE);
}

std::u16string ConsoleRequests::ModeName(int mode) const
{
    return image_.ModeNameOf(mode);
}

bool ConsoleRequests::TakeArrivedModeName(int mode, std::u16string &name)
{
    // A bit is raised after the mode's table entry is complete and cleared before it is read.
    // The buffer is no use here: it holds whichever name came last, or the name being stored.
    if (mode < 1 || mode > MODE_COUNT || !(state_.namesArrived.exchange(0) & (1u << mode)))
        return false;
    name = image_.ModeNameOf(mode);
    return true;
}

void ConsoleRequests::SetInputSource(int source)
{
    road_.SetDeviceSetting(Parameter::InputSource, source);
}

void ConsoleRequests::SetNoiseGate(int value)
{
    road_.SetDeviceSetting(Parameter::NoiseGate, value);
}

void ConsoleRequests::SelectMode(int mode)
{
    road_.AskModeName(mode);
}

void ConsoleRequests::RecallMode(int mode)
{
    if (editingFile_)
        return;
    road_.RecallMode(mode);
    if (link_)
        link_->RequestRecallMode(mode);
}

void ConsoleRequests::StoreMode(int mode, const std::u16string &name)
{
    if (editingFile_)
        return;
    road_.StoreMode(mode);
    image_.SetModeNameBuffer(name);
    if (link_)
        link_->RequestStoreMode(mode, name);
}

void ConsoleRequests::SaveToFile(const std::filesystem::path &path)
{
    if (link_)
        link_->RequestSaveToFile(path);
}

void ConsoleRequests::UploadFile(const std::filesystem::path &path)
{
    if (editingFile_)
        return;
    if (link_)
        link_->RequestLoadScene(path, SceneRegisters());
}
