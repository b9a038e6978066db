// The state document and its atomic write.
#include "sim/StateDump.h"

#include "device/RegisterLayout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Builds the JSON document by appending to one string, and separately replaces a file with a given
// text. StateDumpJson walks a snapshot the caller has already taken, so it needs no lock and the
// device can go on working meanwhile. The helpers each write one piece: a mode name as readable
// text, the same bytes in hex, or one register with what the layout knows of it.
// WriteFileReplacing knows nothing of JSON and serves any text.
void appendName(std::string &out, const std::string &bytes)
{
    // Names come padded in two ways, with NULs after a store and with spaces from the factory, so
    // both are cut. A blank name ends up as "".
    size_t end = bytes.find('\0');
    if (end == std::string::npos)
        end = bytes.size();
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    out += '"';
    for (size_t k = 0; k < end; ++k) {
        // Through a signed char, byte 0xe9 would turn negative and print as ffffffe9 instead of
        // 00e9.
        const auto c = static_cast<unsigned char>(bytes[k]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            // The escape takes six characters and a NUL, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
    }
    out += '"';
}

std::string hex(const std::string &bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        out += DIGITS[c >> 4];
        out += DIGITS[c & 15];
    }
    return out;
}

void appendRegister(std::string &out, int reg, uint16_t value)
{
    out += "{\"register\": " + std::to_string(reg) + ", \"value\": " + std::to_string(value);
    // A register outside the layout ends with its value.
    if (const std::optional<RegisterPlace> place = PlaceOfRegister(reg)) {
        const RegisterParameter &parameter = LayoutOf(place->parameter);
        out += ", \"parameter\": \"" + std::string(parameter.name) + '"';
        if (parameter.PerOutput())
            out += ", \"slot\": " + std::to_string(place->slot) +
                   ", \"channel\": " + std::to_string(ChannelOfSlot(place->slot) + 1);
        if (parameter.Indexes() > 1)
            out += ", \"index\": " + std::to_string(place->index);
    }
    out += '}';
}

} // namespace

std::string StateDumpJson(const SimulatedProcessor::State &state)
{
    std::string out = "{\"current_mode\": " + std::to_string(state.registers[REG_CURRENT_MODE]) + ",\n";
    out += "\"frames\": {";
    // Stays empty until the first entry is written, so skipped commands leave no stray comma.
    const char *separator = "";
    for (size_t command = 0; command < state.framesByCommand.size(); ++command) {
        if (state.framesByCommand[command] == 0)
            continue;
        out += separator;
        out += '"' + std::to_string(command) + "\": " + std::to_string(state.framesByCommand[command]);
        separator = ", ";
    }
    out += "},\n";
    out += "\"registers\": [\n";
    for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
        appendRegister(out, reg, state.registers[size_t(reg)]);
        out += reg + 1 < REGISTER_COUNT ? ",\n" : "\n";
    }
    out += "],\n\"modes\": [\n";
    // The baseline for "stored". Even an untouched mode can list the current-mode register,
    // because a reset puts the mode's own number there.
    const std::array<uint16_t, REGISTER_COUNT> factory = SimulatedProcessor::FactoryRegisters();
    for (int mode = 1; mode <= MODE_COUNT; ++mode) {
        const std::string &name = state.names[size_t(mode - 1)];
        out += "{\"mode\": " + std::to_string(mode) + ", \"name\": ";
        appendName(out, name);
        out += ", \"name_bytes\": \"" + hex(name) + "\", \"stored\": {";
        const std::array<uint16_t, REGISTER_COUNT> &stored = state.stored[size_t(mode - 1)];
        separator = "";
        for (int reg = 0; reg < REGISTER_COUNT; ++reg) {
            if (stored[size_t(reg)] == factory[size_t(reg)])
                continue;
            out += separator;
            out += '"' + std::to_string(reg) + "\": " + std::to_string(stored[size_t(reg)]);
            separator = ", ";
        }
        out += mode < MODE_COUNT ? "}},\n" : "}}\n";
    }
    out += "]}\n";
    return out;
}

bool WriteFileReplacing(const std::string &path, const std::string &text, std::string &error)
{
    std::string temporary = path + ".XXXXXX";
    // mkstemp puts the real name into this buffer, and the rename and unlink below use it. Being
    // beside the target keeps both on one file system, which rename needs.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text, so the loop goes on from what was taken; an
        // interrupted call is repeated.
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message.
            if (n == 0)
                errno = EIO;
            break;
        }
        written += size_t(n);
    }
    // The data is forced to disk before the rename, so the new name does not come to stand for
    // unwritten contents. The errno is saved because close may change it.
    const bool complete = written == text.size() && fsync(fd) == 0;
    const int savedErrno = errno;
    // close stands first so that it runs on every path, and rename is reached only after
    // everything before it succeeded.
    if (close(fd) != 0 || !complete || rename(temporary.c_str(), path.c_str()) != 0) {
        // With the text complete, the failure came from close or rename and errno is current;
        // otherwise the saved value is the cause. The message is made before unlink can change
        // errno.
        error = std::strerror(complete ? errno : savedErrno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
