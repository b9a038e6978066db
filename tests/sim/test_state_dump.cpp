// The simulated processor's state document and its atomic write.
#include "link/Protocol.h"
#include "sim/StateDump.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(StateDump, RegistersNamedByPlaceModesAndFrames)
{
    SimulatedProcessor device;
    // CH3 band 5 gain, and a register of each of the two swapped slots.
    const int gain = ParameterRegister(Parameter::BandGain, SlotOfChannel(2), 4);
    device.SetRegister(gain, 586);
    const int delaySlot4 = ParameterRegister(Parameter::Delay, 4);
    device.SetRegister(delaySlot4, 1250);
    // Mode 2 stored with a name through the device's own command, as the console stores it.
    std::vector<uint8_t> store{2, 'S', 't', 'a', 'g', 'e', ' ', '"', '2', '"', 0xB2};
    const std::vector<uint8_t> frame = BuildFrame(CMD_STORE, store);
    ASSERT_EQ(device.HandleFrame(frame.data(), frame.size()).size(), 1u);
    device.SetModeName(3, "Club");

    const std::string json = StateDumpJson(device.Snapshot());
    const auto has = [&](const std::string &part) { return json.find(part) != std::string::npos; };
    EXPECT_TRUE(has("{\"register\": " + std::to_string(gain) +
                    ", \"value\": 586, \"parameter\": \"band gain\", \"slot\": 2, \"channel\": 3, \"index\": 4}"))
        << json.substr(0, 400);
    EXPECT_TRUE(has("{\"register\": " + std::to_string(delaySlot4) +
                    ", \"value\": 1250, \"parameter\": \"delay\", \"slot\": 4, \"channel\": 6}"));
    EXPECT_TRUE(has("{\"register\": 1504, \"value\": 1, \"parameter\": \"current mode\"}"));
    EXPECT_TRUE(has("{\"register\": 26, \"value\": 0}")) << "a register no parameter holds has its value only";
    EXPECT_TRUE(has("{\"register\": 1512, \"value\": 0}\n]")) << "the last register ends the list";
    EXPECT_TRUE(has("\"current_mode\": 1,"));
    EXPECT_TRUE(has("\"frames\": {\"16\": 1},"));

    // The stored set of mode 2 holds the changes made before the store; the name is escaped and
    // its padding dropped.
    EXPECT_TRUE(has("{\"mode\": 2, \"name\": \"Stage \\\"2\\\"\\u00b2\", \"name_bytes\": "
                    "\"537461676520223222b200000000000000000000\", \"stored\": {\"" +
                    std::to_string(delaySlot4) + "\": 1250, \"" + std::to_string(gain) + "\": 586}}"))
        << json.substr(json.find("\"modes\""));
    EXPECT_TRUE(has("{\"mode\": 3, \"name\": \"Club\", \"name_bytes\": \"436c7562202020202020202020202020"
                    "20202020\", \"stored\": {\"1504\": 3}}"));
    EXPECT_TRUE(has("{\"mode\": 16, \"name\": \"Mode16\""));
}

TEST(StateDump, WriteReplacesTheFileOrKeepsIt)
{
    TempDir dir;
    const std::filesystem::path file = dir.path() / "state.json";
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(file.string(), "first", error)) << error;
    ASSERT_TRUE(WriteFileReplacing(file.string(), "second", error)) << error;
    EXPECT_EQ(readFile(file), "second");

    // A directory in the way: nothing is replaced and no temporary file is left beside it.
    const std::filesystem::path blocked = dir.path() / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteFileReplacing(blocked.string(), "third", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteFileReplacing((dir.path() / "missing" / "state.json").string(), "x", error));
    size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2u) << "state.json and blocked only";
    EXPECT_EQ(readFile(file), "second");
}
