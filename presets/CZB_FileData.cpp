// Preset file encoding and decoding, the settings file and the store directory fallback.
//
// Decoded content of a preset file with n registers (numbers little-endian):
//     0   20  filler                  256  4  data offset (512)
//    20   20  symbol table            266  4  register count n (1513)
//    40  216  filler                  276  4  model code
//                                     286  4  reserved 1
//                                     296  1  lock flag
//                                     301  4  reserved 2
//                                     306  4  year, then month, day, hour, minute, second,
//                                             each 4 bytes, 5 bytes apart (up to 334)
//   512   2n  register values, 16 bits each
//   512+2n 4  CRC-16 of bytes 0..511+2n in the low half, 0 in the high half
// The gaps between header fields and the rest of the first 512 bytes are random filler, which
// the CRC covers like everything before it.
//
// The file holds content bytes 0..255 unchanged, then every further content byte as two
// symbols, high nibble first: nibble v is written as symbol table entry v (of 20 distinct
// random bytes, drawn anew for each file, only the first 16 are used). Two arbitrary bytes end
// the file, so 1513 registers make 256 + 2 * (3542 - 256) + 2 = 6830 bytes.
#include "presets/CZB_FileData.h"

#include "common/Crc16.h"
#include "platform/NewFile.h"
#include "presets/IniFile.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr size_t kPlainBytes = 256;   // content bytes stored unencoded
constexpr size_t kSymbolTable = 20;   // content offset of the symbol table
constexpr size_t kSymbolCount = 20;   // symbols drawn; the first 16 encode nibbles
constexpr size_t kRandomHeader = 512; // content bytes first filled with random bytes
constexpr size_t kHeaderEnd = 335;    // end of the last header field (second, 331..334)
constexpr size_t kTrailingBytes = 2;  // arbitrary bytes after the encoded content

enum : size_t {
    AT_DATA_OFFSET = 256,
    AT_COUNT = 266,
    AT_MODEL = 276,
    AT_RESERVED1 = 286,
    AT_LOCK = 296,
    AT_RESERVED2 = 301,
    AT_YEAR = 306, // then month, day, hour, minute and second, 5 bytes apart
};
constexpr size_t kTimeStep = 5;

constexpr char kSettingsSection[] = "CP950";
constexpr char kLanguageKey[] = "Language";
constexpr char kLanguageFile[] = "Language.ini";

void put32(std::vector<uint8_t> &content, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        content[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

bool isRegularFile(const fs::path &path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Something is under the path, a dangling link included.
bool isTaken(const fs::path &path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Puts the bytes under the path in one step (ReplaceFile): until the rename the old file stays
// as it was, and after any failure it still does. The code WriteModeFile would give once an old
// file had been removed: 0; 5 the bytes could not be written (a full disk, an I/O error) or
// something other than a regular file is in the way; and where the folder refuses the new file
// or the rename, 1 if a file is there (as one that cannot be deleted would stay and refuse the
// write), else 5. A read-only file is not replaced: 9.
int replaceWith(const fs::path &path, std::span<const uint8_t> bytes, std::mt19937 &random)
{
    const bool existed = isRegularFile(path);
    switch (ReplaceFile(path, bytes, random)) {
    case NewFileResult::Written:
        return MODE_FILE_OK;
    case NewFileResult::ReadOnly:
        return MODE_FILE_READ_ONLY;
    case NewFileResult::NotCreated:
        return existed ? MODE_FILE_EXISTS : MODE_FILE_CANNOT_CREATE;
    case NewFileResult::NotWritten:
        break;
    }
    return MODE_FILE_CANNOT_CREATE;
}

// The content bytes of a file's bytes, which must reach the byte asked for.
class ContentReader {
public:
    explicit ContentReader(const uint8_t *data) : data_(data)
    {
        // A byte that is none of the 16 symbols reads as nibble 15; when the table repeats a
        // symbol, its first entry counts.
        nibble_.fill(15);
        for (size_t i = 16; i-- > 0;)
            nibble_[data[kSymbolTable + i]] = static_cast<uint8_t>(i);
    }
    uint8_t At(size_t at) const
    {
        if (at < kPlainBytes)
            return data_[at];
        const uint8_t *pair = data_ + kPlainBytes + 2 * (at - kPlainBytes);
        return static_cast<uint8_t>(nibble_[pair[0]] << 4 | nibble_[pair[1]]);
    }

private:
    const uint8_t *data_;
    std::array<uint8_t, 256> nibble_;
};

// Whether the first 16 symbols of a file's table are distinct: only then can they encode.
bool symbolsDistinct(const uint8_t *data)
{
    std::array<bool, 256> seen{};
    for (size_t i = 0; i < 16; ++i) {
        if (seen[data[kSymbolTable + i]])
            return false;
        seen[data[kSymbolTable + i]] = true;
    }
    return true;
}

} // namespace

const char *ModeFileResultName(int code)
{
    switch (code) {
    case MODE_FILE_OK:
        return "ok";
    case MODE_FILE_EXISTS:
        return "file exists";
    case MODE_FILE_EMPTY_NAME:
        return "empty name";
    case MODE_FILE_CANNOT_OPEN:
        return "cannot open";
    case MODE_FILE_CANNOT_CREATE:
        return "cannot create";
    case MODE_FILE_CHECKSUM:
        return "checksum mismatch";
    case MODE_FILE_DAMAGED:
        return "damaged file";
    case MODE_FILE_OTHER_VERSION:
        return "damaged or of another version: not the register count of this model";
    case MODE_FILE_READ_ONLY:
        return "read-only file";
    default:
        return "unknown result";
    }
}

PresetTime PresetTimeNow()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    auto millisecond = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    PresetTime time;
    time.year = static_cast<uint16_t>(local.tm_year + 1900);
    time.month = static_cast<uint16_t>(local.tm_mon + 1);
    time.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    time.day = static_cast<uint16_t>(local.tm_mday);
    time.hour = static_cast<uint16_t>(local.tm_hour);
    time.minute = static_cast<uint16_t>(local.tm_min);
    time.second = static_cast<uint16_t>(local.tm_sec);
    time.millisecond = static_cast<uint16_t>(millisecond < 0 ? millisecond + 1000 : millisecond);
    return time;
}

int DecodePresetBytes(const uint8_t *data, size_t size, PresetHeader &header, std::vector<int32_t> &values)
{
    if (size > kMaxPresetFileSize)
        return MODE_FILE_DAMAGED;
    // Content bytes that the file holds: the plain part, then one per whole pair of symbols.
    const size_t available = size <= kPlainBytes ? size : kPlainBytes + (size - kPlainBytes) / 2;
    if (available < kHeaderEnd)
        return MODE_FILE_DAMAGED;

    const ContentReader reader(data);
    auto byteAt = [&](size_t at) { return reader.At(at); };
    auto int32At = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | byteAt(at + static_cast<size_t>(i));
        return static_cast<int32_t>(value);
    };

    const int32_t dataOffset = int32At(AT_DATA_OFFSET);
    const int32_t count = int32At(AT_COUNT);
    // Every file of this model holds its whole register set. Another count is a damaged file or
    // one of another version, whose registers would not mean what this model's do; it is refused
    // before anything of that size is decoded.
    if (count != kPresetRegisterCount)
        return MODE_FILE_OTHER_VERSION;
    // 64-bit arithmetic: offset + 2 * count + 4 stays below 2^34 for any 32-bit pair.
    if (dataOffset < 0)
        return MODE_FILE_DAMAGED;
    const int64_t dataEnd = int64_t{dataOffset} + 2 * int64_t{count};
    if (dataEnd + 4 > static_cast<int64_t>(available))
        return MODE_FILE_DAMAGED;

    header.dataOffset = dataOffset;
    header.count = count;
    header.modelCode = int32At(AT_MODEL);
    header.reserved1 = int32At(AT_RESERVED1);
    header.lockFlag = byteAt(AT_LOCK);
    header.reserved2 = int32At(AT_RESERVED2);
    uint16_t *timeFields[] = {&header.time.year, &header.time.month,  &header.time.day,
                              &header.time.hour, &header.time.minute, &header.time.second};
    for (size_t i = 0; i < std::size(timeFields); ++i)
        *timeFields[i] = static_cast<uint16_t>(int32At(AT_YEAR + i * kTimeStep));
    header.time.dayOfWeek = 0;
    header.time.millisecond = 0;

    std::vector<uint8_t> content(static_cast<size_t>(dataEnd));
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = byteAt(i);
    const uint32_t stored = static_cast<uint32_t>(int32At(static_cast<size_t>(dataEnd)));
    if (stored != Crc16(content.data(), content.size()))
        return MODE_FILE_CHECKSUM;

    values.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t at = static_cast<size_t>(dataOffset) + 2 * i;
        values[i] = content[at] | content[at + 1] << 8;
    }
    return MODE_FILE_OK;
}

std::string StoreDirectoryFromTempPath(std::string tempPath)
{
    size_t temp = tempPath.find("Temp");
    tempPath.resize(temp == std::string::npos ? 0 : temp);
    return tempPath + "CP950\\";
}

fs::path DefaultStoreDirectory()
{
#if defined(_WIN32)
    std::error_code error;
    return fs::path(StoreDirectoryFromTempPath(fs::temp_directory_path(error).string()));
#else
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values of XDG_DATA_HOME are invalid and are ignored.
    if (dataHome && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "mvt330" / "CP950" / "";
    const char *home = std::getenv("HOME");
    if (home && *home)
        return fs::path(home) / ".local" / "share" / "mvt330" / "CP950" / "";
    return fs::path("CP950") / "";
#endif
}

CZB_FileData::CZB_FileData() : storeDirectory_(DefaultStoreDirectory()), saveTime_(PresetTimeNow())
{
    std::error_code error;
    workingDirectory_ = fs::current_path(error);
    std::random_device device;
    std::seed_seq seed{device(), device(),
                       static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    random_.seed(seed);
}

CZB_FileData::CZB_FileData(fs::path workingDirectory, fs::path storeDirectory) : CZB_FileData()
{
    workingDirectory_ = std::move(workingDirectory);
    storeDirectory_ = std::move(storeDirectory);
}

void CZB_FileData::SetWorkingDirectory(fs::path directory)
{
    workingDirectory_ = std::move(directory);
}

void CZB_FileData::SetStoreDirectory(fs::path directory)
{
    storeDirectory_ = std::move(directory);
}

fs::path CZB_FileData::resolve(const fs::path &name) const
{
    return name.has_root_path() ? name : workingDirectory_ / name;
}

fs::path CZB_FileData::storeDirectory() const
{
    return resolve(storeDirectory_);
}

fs::path CZB_FileData::GetStoreDirectory() const
{
    return storeDirectory() / "";
}

fs::path CZB_FileData::storePath(const fs::path &name) const
{
    // An absolute name names one file; the store directory cannot be put in front of it.
    return name.has_root_path() ? fs::path() : storeDirectory() / name;
}

fs::path CZB_FileData::settingsFile(const fs::path &fileName) const
{
    const fs::path path = resolve(fileName);
    if (!IsSymbolicLink(path))
        return path;
    // A folder handed to the user may bring a settings file that links to any file the user can
    // write (a shell start-up file, a key): it is left alone, and the copy in the store
    // directory holds the settings instead.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr,
                     "mvt330: %s is a symbolic link; settings are not read or written through it but kept in %s\n",
                     path.string().c_str(), (storeDirectory() / fileName).string().c_str());
    return {};
}

int CZB_FileData::ReadLanguageSetting() const
{
    int language = -1;
    if (const fs::path primary = settingsFile(kLanguageFile); !primary.empty())
        language = ReadProfileInt(primary, kSettingsSection, kLanguageKey, -1);
    if (language < 0)
        language = ReadProfileInt(storeDirectory() / kLanguageFile, kSettingsSection, kLanguageKey, -1);
    return language;
}

std::optional<std::string> CZB_FileData::ReadSettingString(std::string_view key, const fs::path &stem) const
{
    fs::path fileName = stem;
    fileName += ".ini";
    if (const fs::path primary = settingsFile(fileName); !primary.empty())
        if (auto value = ReadProfileString(primary, kSettingsSection, key))
            return value;
    const fs::path copy = storePath(fileName);
    if (copy.empty())
        return std::nullopt;
    return ReadProfileString(copy, kSettingsSection, key);
}

bool CZB_FileData::WriteSettingString(std::string_view key, const fs::path &stem, std::string_view value) const
{
    fs::path fileName = stem;
    fileName += ".ini";
    const fs::path primaryFile = settingsFile(fileName);
    const bool primary = !primaryFile.empty() && WriteProfileString(primaryFile, kSettingsSection, key, value);
    const fs::path copy = storePath(fileName);
    if (copy.empty())
        return primary;
    std::error_code error;
    // The copy normally goes only into a store directory that already exists; when the
    // working directory refused the value (or holds a link), the store directory is made so the
    // choice survives.
    if (!primary)
        fs::create_directories(storeDirectory(), error);
    bool copied = false;
    if (fs::is_directory(storeDirectory(), error))
        copied = WriteProfileString(copy, kSettingsSection, key, value);
    return primary || copied;
}

bool CZB_FileData::WriteSettingInt(std::string_view key, const fs::path &stem, int value) const
{
    return WriteSettingString(key, stem, std::to_string(value));
}

std::vector<uint8_t> CZB_FileData::encode(std::span<const int32_t, kPresetRegisterCount> values)
{
    const size_t dataEnd = kPresetDataOffset + 2 * size_t{kPresetRegisterCount};
    std::vector<uint8_t> content(dataEnd + 4);
    std::uniform_int_distribution<int> randomByte(0, 255);
    const bool keep = keepsLayout();
    if (keep) {
        const ContentReader kept(fileBytes_.data());
        for (size_t i = 0; i < kRandomHeader; ++i)
            content[i] = kept.At(i);
    } else {
        for (size_t i = 0; i < kRandomHeader; ++i)
            content[i] = static_cast<uint8_t>(randomByte(random_));
    }

    put32(content, AT_DATA_OFFSET, kPresetDataOffset);
    put32(content, AT_COUNT, kPresetRegisterCount);
    put32(content, AT_MODEL, static_cast<uint32_t>(modelCode_));
    put32(content, AT_RESERVED1, static_cast<uint32_t>(reserved1_));
    content[AT_LOCK] = static_cast<uint8_t>(lockFlag_);
    put32(content, AT_RESERVED2, static_cast<uint32_t>(reserved2_));
    const uint16_t timeFields[] = {saveTime_.year, saveTime_.month,  saveTime_.day,
                                   saveTime_.hour, saveTime_.minute, saveTime_.second};
    for (size_t i = 0; i < std::size(timeFields); ++i)
        put32(content, AT_YEAR + i * kTimeStep, timeFields[i]);

    std::array<bool, 256> drawn{};
    for (size_t kept = keep ? kSymbolCount : 0; kept < kSymbolCount;) {
        const uint8_t symbol = static_cast<uint8_t>(randomByte(random_));
        if (drawn[symbol])
            continue;
        drawn[symbol] = true;
        content[kSymbolTable + kept++] = symbol;
    }

    for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t value = static_cast<uint32_t>(values[i]); // only the low 16 bits are kept
        content[kPresetDataOffset + 2 * i] = static_cast<uint8_t>(value);
        content[kPresetDataOffset + 2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    put32(content, dataEnd, Crc16(content.data(), dataEnd));

    const uint8_t *symbols = content.data() + kSymbolTable;
    std::vector<uint8_t> file(content.begin(), content.begin() + kPlainBytes);
    file.reserve(kPresetFileSize);
    for (size_t i = kPlainBytes; i < content.size(); ++i) {
        file.push_back(symbols[content[i] >> 4]);
        file.push_back(symbols[content[i] & 0xF]);
    }
    for (size_t i = 0; i < kTrailingBytes; ++i)
        file.push_back(keep ? fileBytes_[kPresetFileSize - kTrailingBytes + i]
                            : static_cast<uint8_t>(randomByte(random_)));
    return file;
}

bool CZB_FileData::keepsLayout() const
{
    return keepLayout_ && fileBytes_.size() == kPresetFileSize && dataOffset_ == kPresetDataOffset &&
           count_ == kPresetRegisterCount && symbolsDistinct(fileBytes_.data());
}

int CZB_FileData::WriteModeFile(const fs::path &name, std::span<const int32_t, kPresetRegisterCount> values)
{
    if (name.empty())
        return MODE_FILE_EMPTY_NAME;
    const fs::path path = resolve(name);
    // Anything under the name stops the write: a regular file (or a link to one) is "exists";
    // a directory, a dangling link or a device cannot become a preset file.
    if (isTaken(path))
        return isRegularFile(path) ? MODE_FILE_EXISTS : MODE_FILE_CANNOT_CREATE;
    // A file that could not be written in full is removed: it would later read as damaged.
    return WriteNewFile(path, encode(values)) == NewFileResult::Written ? MODE_FILE_OK : MODE_FILE_CANNOT_CREATE;
}

int CZB_FileData::ReplaceModeFile(const fs::path &name, std::span<const int32_t, kPresetRegisterCount> values)
{
    if (name.empty())
        return MODE_FILE_EMPTY_NAME;
    return replaceWith(resolve(name), encode(values), random_);
}

int CZB_FileData::ReadModeFile(const fs::path &name)
{
    if (name.empty())
        return MODE_FILE_EMPTY_NAME;
    const fs::path path = resolve(name);
    if (!isRegularFile(path))
        return MODE_FILE_CANNOT_OPEN;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return MODE_FILE_CANNOT_OPEN;
    if (size > kMaxPresetFileSize)
        return MODE_FILE_DAMAGED;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return MODE_FILE_CANNOT_OPEN;

    // Read in chunks and stop past the cap, in case the file grows while it is read.
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(size));
    std::array<char, 65536> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + in.gcount());
        if (bytes.size() > kMaxPresetFileSize)
            return MODE_FILE_DAMAGED;
    }
    if (in.bad())
        return MODE_FILE_CANNOT_OPEN;

    PresetHeader header;
    std::vector<int32_t> values;
    const int result = DecodePresetBytes(bytes.data(), bytes.size(), header, values);
    if (result != MODE_FILE_OK && result != MODE_FILE_CHECKSUM)
        return result;
    dataOffset_ = header.dataOffset;
    count_ = header.count;
    modelCode_ = header.modelCode;
    reserved1_ = header.reserved1;
    lockFlag_ = header.lockFlag;
    reserved2_ = header.reserved2;
    fileTime_ = header.time;
    if (result == MODE_FILE_OK) {
        values_ = std::move(values);
        fileBytes_ = std::move(bytes);
    } else {
        fileBytes_.clear();
    }
    return result;
}

int CZB_FileData::SaveModeFile(const fs::path &name, std::span<const int32_t, kPresetRegisterCount> values)
{
    // The files end as RemoveModeFile followed by WriteModeFile (and the fallback write) would
    // leave them, but every file is replaced in one step and a file that RemoveModeFile would
    // have deleted goes only once the new one is in place: a save that fails keeps the old file.
    if (name.empty())
        return MODE_FILE_EMPTY_NAME;
    const fs::path path = resolve(name);
    const fs::path fallback = storePath(name);
    // RemoveModeFile deletes the file under the name if there is one, else the store's copy.
    const bool underName = isRegularFile(path);
    const std::vector<uint8_t> bytes = encode(values);
    std::error_code error;

    int result = replaceWith(path, bytes, random_);
    if (result == MODE_FILE_OK) {
        if (!underName && !fallback.empty() && isRegularFile(fallback))
            fs::remove(fallback, error);
        return result;
    }
    if (result != MODE_FILE_CANNOT_CREATE || fallback.empty())
        return result;
    // The store's copy survives a removal of the file under the name and refuses the write.
    if (underName && isRegularFile(fallback))
        return MODE_FILE_EXISTS;
    fs::create_directories(storeDirectory(), error);
    result = replaceWith(fallback, bytes, random_);
    if (result == MODE_FILE_OK && underName)
        fs::remove(path, error);
    return result;
}

int CZB_FileData::LoadModeFile(const fs::path &name)
{
    const int result = ReadModeFile(name);
    const fs::path fallback = storePath(name);
    if (result != MODE_FILE_CANNOT_OPEN || fallback.empty())
        return result;
    return ReadModeFile(fallback);
}

bool CZB_FileData::RemoveModeFile(const fs::path &name)
{
    if (name.empty())
        return false;
    std::error_code error;
    // is_regular_file first: remove() would also delete an empty directory.
    const fs::path path = resolve(name);
    if (isRegularFile(path))
        return fs::remove(path, error);
    const fs::path fallback = storePath(name);
    if (!fallback.empty() && isRegularFile(fallback))
        return fs::remove(fallback, error);
    return false;
}

bool CZB_FileData::ModeFileExists(const fs::path &name) const
{
    if (name.empty())
        return false;
    const fs::path fallback = storePath(name);
    return isRegularFile(resolve(name)) || (!fallback.empty() && isRegularFile(fallback));
}

fs::path CZB_FileData::GetModeFilePath(const fs::path &name) const
{
    const fs::path path = resolve(name);
    if (name.empty() || isRegularFile(path))
        return path;
    const fs::path fallback = storePath(name);
    if (!fallback.empty() && isRegularFile(fallback))
        return fallback;
    return path;
}
