// Writes the seed corpus of the fuzz targets: what the console really reads, made by the
// project's own writers, plus a few damaged forms. The measurement files and the hand-written
// filter lists of the tests are copied into the corpus as they are. Run as `fuzz_seed_corpus fuzz/corpus`
// (scripts/fuzz.sh --seeds does).
//
// The preset writer fills every new file with random bytes. To give the same files on every
// run, the factory preset already in the corpus lends its filler to every preset written here;
// the first run draws it once.
#include "link/Protocol.h"
#include "presets/CZB_FileData.h"
#include "presets/FilterText.h"
#include "sim/SimulatedProcessor.h"
#include "update/UpdateProtocol.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

bool writeFile(const fs::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

Bytes readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void append(Bytes &to, const Bytes &bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// ---- Preset files ----

constexpr PresetTime SAVE_TIME{
    .year = 2024, .month = 5, .dayOfWeek = 5, .day = 17, .hour = 14, .minute = 30, .second = 5};

bool writePresets(const fs::path &folder)
{
    const fs::path factory = folder / "factory.vxb";
    CZB_FileData files(folder, folder);
    files.SetSaveTime(SAVE_TIME);
    files.SetModelCode(PROCESSOR_MODEL);

    std::array<int32_t, kPresetRegisterCount> values{};
    const auto factoryRegisters = SimulatedProcessor::FactoryRegisters();
    std::copy(factoryRegisters.begin(), factoryRegisters.end(), values.begin());

    // The filler of the committed factory file when there is one, else of one drawn now.
    if (files.ReadModeFile(factory) != MODE_FILE_OK) {
        if (files.ReplaceModeFile(factory, values) != MODE_FILE_OK || files.ReadModeFile(factory) != MODE_FILE_OK)
            return false;
    }
    files.SetKeepLayout(true);
    files.SetSaveTime(SAVE_TIME);
    files.SetModelCode(PROCESSOR_MODEL);
    files.SetLockFlag(0);
    files.SetReserved1(0);
    files.SetReserved2(0);
    if (files.ReplaceModeFile(factory, values) != MODE_FILE_OK)
        return false;

    // Every register away from its factory value, locked, with the reserved fields in use.
    std::array<int32_t, kPresetRegisterCount> varied{};
    for (size_t i = 0; i < varied.size(); ++i)
        varied[i] = int32_t((values[i] + 1 + i * 40503u) & 0xFFFF);
    files.SetLockFlag(1);
    files.SetReserved1(0x01020304);
    files.SetReserved2(7);
    if (files.ReplaceModeFile(folder / "varied_locked.vxb", varied) != MODE_FILE_OK)
        return false;

    const Bytes whole = readFile(factory);
    if (whole.size() != kPresetFileSize)
        return false;
    // One register byte changed into another symbol of the file's table: decodes, wrong CRC.
    Bytes checksum = whole;
    const uint8_t *symbols = whole.data() + 20;
    const size_t firstRegister = 256 + 2 * (kPresetDataOffset - 256);
    const size_t symbol = std::find(symbols, symbols + 16, checksum[firstRegister]) - symbols;
    checksum[firstRegister] = symbols[(symbol + 1) % 16];
    // Shorter than the registers the header declares; shorter than the header itself.
    const Bytes truncated(whole.begin(), whole.begin() + 3000);
    const Bytes headerCut(whole.begin(), whole.begin() + 300);
    if (!writeFile(folder / "checksum_wrong.vxb", checksum) || !writeFile(folder / "truncated.vxb", truncated) ||
        !writeFile(folder / "header_cut.vxb", headerCut))
        return false;

    // Each file reads as meant.
    const std::pair<const char *, int> expected[] = {
        {"factory.vxb", MODE_FILE_OK},
        {"varied_locked.vxb", MODE_FILE_OK},
        {"checksum_wrong.vxb", MODE_FILE_CHECKSUM},
        {"truncated.vxb", MODE_FILE_DAMAGED},
        {"header_cut.vxb", MODE_FILE_DAMAGED},
    };
    for (const auto &[name, result] : expected) {
        const Bytes bytes = readFile(folder / name);
        PresetHeader header;
        std::vector<int32_t> decoded;
        if (DecodePresetBytes(bytes.data(), bytes.size(), header, decoded) != result) {
            std::fprintf(stderr, "%s does not read as %s\n", name, ModeFileResultName(result));
            return false;
        }
    }
    return true;
}

// ---- Link replies ----

// The replies of the simulated processor to one request.
std::vector<Bytes> answer(SimulatedProcessor &processor, uint8_t command, const Bytes &data)
{
    const Bytes request = BuildFrame(command, data);
    return processor.HandleFrame(request.data(), request.size());
}

// The fuzz target's three ways in (its first byte): the frames as one byte stream (0), the
// payloads of the reports that carry them (1), and their commands and data (2), which the
// target turns back into frames.
bool writeReplies(const fs::path &folder, const std::string &name, const std::vector<Bytes> &frames)
{
    Bytes stream{0};
    Bytes reports{1};
    Bytes records{2};
    for (const Bytes &frame : frames) {
        append(stream, frame);
        for (const HidReport &report : FrameReports(frame))
            reports.insert(reports.end(), report.begin() + 1, report.end());
        FrameView view;
        if (CheckFrame(frame.data(), frame.size(), view) == FrameCheck::Valid) {
            records.push_back(view.command);
            records.push_back(uint8_t(view.length));
            records.insert(records.end(), view.data, view.data + view.length);
        }
    }
    return writeFile(folder / (name + ".stream"), stream) && writeFile(folder / (name + ".reports"), reports) &&
           writeFile(folder / (name + ".records"), records);
}

bool writeLinkSeeds(const fs::path &folder)
{
    SimulatedProcessor processor;
    processor.SetLockedModes(0x0000A005);
    processor.SetModeName(3, "Front stage");

    Bytes write;
    for (int i = 0; i < MAX_WRITE_REGISTERS; ++i) {
        PutWord(write, unsigned(40 + 3 * i));
        PutWord(write, unsigned(0x0100 + 17 * i));
    }
    Bytes read;
    for (int i = 0; i < MAX_READ_REGISTERS; ++i)
        PutWord(read, unsigned(1480 + i));
    std::vector<Bytes> sendAll = answer(processor, CMD_SEND_ALL, {0});
    sendAll.resize(3);

    const Bytes badChecksum = [&] {
        Bytes frame = BuildFrame(CMD_READ, Bytes{0x00, 0x10, 0x12, 0x34});
        frame.back() ^= 0x5A;
        return frame;
    }();

    bool ok = true;
    ok &= writeReplies(folder, "identify", answer(processor, CMD_IDENTIFY, {0}));
    ok &= writeReplies(folder, "recall", answer(processor, CMD_RECALL, {3}));
    ok &= writeReplies(folder, "write", answer(processor, CMD_WRITE, write));
    ok &= writeReplies(folder, "read", answer(processor, CMD_READ, read));
    ok &= writeReplies(folder, "mode_name", answer(processor, CMD_MODE_NAME, {3}));
    ok &= writeReplies(folder, "store", answer(processor, CMD_STORE, {5, 'N', 'i', 'g', 'h', 't'}));
    ok &= writeReplies(folder, "send_all", sendAll);
    ok &= writeReplies(folder, "wifi",
                       {SimulatedProcessor::WifiTextFrame("Get_IP:192.168.4.1"),
                        SimulatedProcessor::WifiTextFrame("Get_RouteSSID:garage"),
                        SimulatedProcessor::WifiTextFrame("Set_Restart:OK")});
    // A damaged frame between good ones, and noise before them.
    ok &= writeReplies(folder, "damaged_between",
                       {Bytes{0x80, 0x02, 0x80, 0x00, 0xFF}, answer(processor, CMD_RECALL, {1})[0], badChecksum,
                        answer(processor, CMD_STORE, {2})[0]});

    // Reports that belong to no frame: a continuation whose first report was lost, then an
    // envelope announcing more than a frame can hold, then a whole frame.
    Bytes orphans{3};
    orphans.insert(orphans.end(), REPORT_PAYLOAD, 0x42);
    Bytes tooLong(REPORT_PAYLOAD, 0);
    std::copy(ENVELOPE.begin(), ENVELOPE.end(), tooLong.begin());
    tooLong[2] = 0x10;
    append(orphans, tooLong);
    for (const HidReport &report : FrameReports(answer(processor, CMD_MODE_NAME, {3})[0]))
        orphans.insert(orphans.end(), report.begin() + 1, report.end());
    ok &= writeFile(folder / "orphan_reports.reports", orphans);
    return ok;
}

// ---- Update server replies ----

Bytes queryReply(FrameMark mark, bool update, const Bytes &token)
{
    Bytes payload{uint8_t(update ? 1 : 0), 0, 0, 0, 0, 0, 0};
    payload.insert(payload.end(), 8, 0xEE);
    append(payload, token);
    return BuildUpdateFrame(mark, CMD_UPDATE_REPLY, payload);
}

Bytes downloadReply(FrameMark mark, uint64_t size)
{
    Bytes payload{0};
    for (int shift = 32; shift >= 0; shift -= 8)
        payload.push_back(uint8_t(size >> shift));
    return BuildUpdateFrame(mark, CMD_DOWNLOAD_REPLY, payload);
}

bool writeUpdateSeeds(const fs::path &folder)
{
    const FrameMark mark{'M', 'V'};
    const Bytes token{0x3C, 0x91, 0x07, 0xE2, 0x55, 0xAA, 0x10, 0x01};
    Bytes download = downloadReply(mark, 1u << 20);
    const Bytes programStart{0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    append(download, programStart);
    Bytes noise{0x4D, 0x56, 0x00, 0x03, 0x01, 0x4D};
    append(noise, queryReply({'X', 'Y'}, true, token));
    append(noise, queryReply(mark, true, token));
    append(noise, downloadReply(mark, 4096));

    bool ok = true;
    ok &= writeFile(folder / "reply_current", queryReply(mark, false, {}));
    ok &= writeFile(folder / "reply_update", queryReply(mark, true, token));
    ok &= writeFile(folder / "reply_short", BuildUpdateFrame(mark, CMD_UPDATE_REPLY, Bytes(14, 0)));
    ok &= writeFile(folder / "download", download);
    ok &= writeFile(folder / "download_oversized", downloadReply(mark, kMaxUpdateFileSize + 1));
    ok &= writeFile(folder / "frames_among_others", noise);
    return ok;
}

// ---- Filter lists ----

// The filter lists the console exports, in both forms, and a configuration with a section per
// side; the test files beside them (fuzz/corpus/filter_text) are kept by hand.
bool writeFilterSeeds(const fs::path &folder)
{
    FilterBands bands;
    for (int b = 0; b < BAND_COUNT; ++b)
        bands[size_t(b)] = {FREQUENCY_STEPS[size_t(FrequencyStep(DEFAULT_BAND_FREQUENCIES[size_t(b)]))],
                            (b % 5 - 2) * 1.5, Q_STEPS[size_t(5 * b)]};
    const FilterTextHeader header{"MVT330 console", "2024-05-17 14:30:05", "CH1 Front-Left"};
    const auto bytes = [](const std::string &text) { return Bytes(text.begin(), text.end()); };
    const std::string numbered = FormatFilterText(bands, FilterTextForm::Numbered, header);
    const std::string configuration = FormatFilterText(bands, FilterTextForm::Configuration, header);
    std::string stereo = "Preamp: -4.5 dB\r\nChannel: L\r\n" + configuration + "Channel: R\r\n";
    for (FilterBand &band : bands)
        band.gain = -band.gain;
    stereo += FormatFilterText(bands, FilterTextForm::Configuration, {}) + "Channel: all\r\n" +
              "Filter: ON PK Fc 1,5 Hz Gain 1,000 dB Q 0,707\r\n";
    return writeFile(folder / "export_numbered.txt", bytes(numbered)) &&
           writeFile(folder / "export_configuration.txt", bytes(configuration)) &&
           writeFile(folder / "stereo_configuration.txt", bytes(stereo));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    for (const char *target : {"preset_reader", "frame_parser", "update_frames", "filter_text"}) {
        std::error_code error;
        fs::create_directories(root / target, error);
    }
    const bool ok = writePresets(fs::absolute(root / "preset_reader")) && writeLinkSeeds(root / "frame_parser") &&
                    writeUpdateSeeds(root / "update_frames") && writeFilterSeeds(root / "filter_text");
    if (!ok) {
        std::fprintf(stderr, "the seed corpus was not written completely\n");
        return 1;
    }
    return 0;
}
