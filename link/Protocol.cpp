// The receive buffer and its reply handling, and the packet builders.
#include "link/Protocol.h"

#include <cstring>

namespace {

// Keywords of the WiFi module's text lines, searched in this order.
struct WifiKeyword {
    const char *text;
    uint32_t confirmation; // 0 for the "Get_" reports
};
// A line is matched against these entries from the top and the first hit ends the search. An entry
// with confirmation 0 makes the text after the keyword a stored setting; the others only raise
// their bit.
constexpr WifiKeyword WIFI_KEYWORDS[] = {
    {"Get_IP:", 0},
    {"Get_LinkIP:", 0},
    {"Get_WiFiMode:", 0},
    {"Get_TCPPort:", 0},
    {"Get_UDPPort:", 0},
    {"Get_RouteSSID:", 0},
    {"Get_RoutePW:", 0},
    {"Get_HotSSID:", 0},
    {"Get_HotPW:", 0},
    {"Set_WiFiMode:", WIFI_MODE},
    {"Set_RouteSSID:", WIFI_ROUTE_SSID},
    {"Set_RoutePW:", WIFI_ROUTE_PASSWORD},
    {"Set_HotSSID:", WIFI_HOT_SSID},
    {"Set_HotPW:", WIFI_HOT_PASSWORD},
    {"Set_Restore:", WIFI_RESTORE},
    {"Set_Restart:", WIFI_RESTART},
};

} // namespace

FrameReceiver::FrameReceiver(RegisterImage &image, LinkState &state) : image_(image), state_(state) {}

void FrameReceiver::ReceiveBytes(const uint8_t *bytes, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        buffer_[fill_++] = bytes[k];
        // A buffer full of bytes that hold no frame starts over; valid frames after the wrap
        // are found again.
        if (fill_ == RECEIVE_BUFFER_SIZE)
            fill_ = 0;
    }
    // Too little has gathered to look at; the bytes stay buffered and the next chunk is appended
    // to them.
    if (fill_ < 6)
        return;

    // Bytes beyond the fill count are left from earlier frames (a repeated reply leaves the very
    // same checksum there): nothing may be read past fill_, so the check sees only fill_ - i bytes.
    size_t end = 0; // one past the last handled frame
    size_t i = 0;
    while (i + 3 < fill_) {
        FrameView frame;
        const FrameCheck check = CheckFrame(buffer_ + i, fill_ - i, frame);
        if (check == FrameCheck::Incomplete)
            break; // the rest of this candidate has not arrived yet
        if (check == FrameCheck::NotAFrame) {
            ++i;
            continue;
        }
        // Frames are applied in arrival order, so when one chunk carries two values for a register
        // the later one is handled last.
        handleFrame(frame.command, frame.data, frame.length);
        end = i + frame.size;
        // Resume at the frame's last byte, so bytes inside it are never taken for a start.
        i = end - 1;
    }
    // Bytes skipped in front of a handled frame are dropped with it, while an unfinished frame
    // behind it moves to the front. If no frame was handled, everything stays for the next chunk.
    // Source and destination may overlap, hence memmove.
    if (end > 0) {
        std::memmove(buffer_, buffer_ + end, fill_ - end);
        fill_ -= end;
    }
}

void FrameReceiver::handleFrame(uint8_t command, const uint8_t *data, size_t length)
{
    // Bytes missing from a short reply read as 0, so the fields below need no length checks of
    // their own.
    auto byteAt = [&](size_t k) -> uint32_t { return k < length ? data[k] : 0; };
    switch (command) {
    case CMD_IDENTIFY: {
        const uint32_t t = byteAt(0);
        if (t == 1 || t == 2) {
            image_.status.modeCount = int32_t(byteAt(1));
            // The mask arrives low byte first: data bytes 2 and 3 of 0x00 and 0x02 give 0x200, bit
            // 9, so mode 9 is locked. currentModeLocked is not recomputed here; that happens when
            // a read reply for register 1504 arrives.
            image_.status.lockedModeMask = byteAt(2) | byteAt(3) << 8 | byteAt(4) << 16 | byteAt(5) << 24;
        } else {
            // The id is high byte first: bytes 0 and 146 give 146.
            image_.status.deviceId = int32_t(t * 256 + byteAt(1));
        }
        break;
    }
    case CMD_RECALL:
        state_.recallAck = 1;
        break;
    case CMD_WRITE:
        // Only whole groups of four bytes are used; a shorter tail is ignored.
        for (size_t k = 0; k + 4 <= length; k += 4)
            image_.AcknowledgeWrite(GetWord(data + k), GetWord(data + k + 2));
        break;
    case CMD_MODE_NAME: {
        if (length < 1)
            break;
        const int mode = data[0];
        char16_t name[MODE_NAME_UNITS] = {};
        int units = 0;
        for (size_t k = 1; k < length && units < MODE_NAME_UNITS; ++k)
            name[units++] = char16_t(data[k]);
        // A refused mode leaves the flags alone, which also keeps the index and the shift below
        // within 1..16. The name is stored before the flags rise, so a thread that sees a flag
        // finds the name in place.
        if (image_.StoreModeName(mode, name, units)) {
            state_.nameReceived[mode] = 1;
            state_.modeNameAck = 4;
            state_.namesArrived.fetch_or(1u << mode);
        }
        break;
    }
    case CMD_READ:
        for (size_t k = 0; k + 4 <= length; k += 4)
            image_.StoreReadValue(GetWord(data + k), GetWord(data + k + 2));
        break;
    case CMD_STORE:
        state_.storeAck = 1;
        break;
    case CMD_WIFI_TEXT:
        handleWifiText(data, length);
        break;
    // Nothing is taken from these replies, but they still wake a waiting sender.
    case 0xFC:
    case 0xFE:
    case 0xFF:
        break;
    default:
        return; // unknown replies do not wake the sender
    }
    // Released last, so the woken thread finds the image and the acknowledgement flags already
    // updated. Without a waiter nothing is released, so an unrequested report cannot end a later
    // wait early. The release does not tell which command was answered.
    if (state_.waitingForReply.load() == 1)
        state_.replySemaphore.Release();
}

void FrameReceiver::handleWifiText(const uint8_t *data, size_t length)
{
    // The text is the data without its last two bytes, up to the first zero.
    const size_t textLength = length >= 2 ? length - 2 : 0;
    std::string text(reinterpret_cast<const char *>(data), textLength);
    text = text.substr(0, text.find('\0'));
    for (const WifiKeyword &keyword : WIFI_KEYWORDS) {
        const size_t at = text.find(keyword.text);
        if (at == std::string::npos)
            continue;
        if (keyword.confirmation) {
            state_.wifiConfirmations.fetch_or(keyword.confirmation);
        } else {
            // For example, "Get_TCPPort:8080" stores "8080" under "Get_TCPPort:".
            const std::string value = text.substr(at + std::strlen(keyword.text));
            bool replaced = false;
            for (auto &[key, stored] : wifiSettings_)
                if (key == keyword.text) {
                    stored = value;
                    replaced = true;
                }
            if (!replaced)
                wifiSettings_.emplace_back(keyword.text, value);
        }
        return;
    }
}

// The keyword must be given as stored, colon included. An empty result means either no report yet
// or an empty value.
std::string FrameReceiver::WifiSetting(const std::string &keyword) const
{
    for (const auto &[key, value] : wifiSettings_)
        if (key == keyword)
            return value;
    return {};
}

void ReportReceiver::ReceiveReport(const uint8_t *report, size_t size)
{
    const std::vector<uint8_t> frame = assembler_.AddReport(report, size);
    if (!frame.empty())
        receiver_.ReceiveBytes(frame.data(), frame.size());
}

WritePacket BuildWritePacket(RegisterImage &image, int &cursor)
{
    WritePacket packet;
    std::vector<int> gathered;
    // Brings any cursor into 0..1512, negative ones too: -1 becomes 1512.
    const int start = ((cursor % REGISTER_COUNT) + REGISTER_COUNT) % REGISTER_COUNT;
    for (int visited = 0, reg = start; visited < REGISTER_COUNT && int(gathered.size()) < MAX_WRITE_REGISTERS;
         ++visited, reg = (reg + 1) % REGISTER_COUNT) {
        if (!image.Slot(reg).writePending.load())
            continue;
        const int32_t value = image.GetRegister(reg);
        // With the value 0x0503 the action is 5 and the packet's only data byte is mode 3.
        if (reg == REG_MODE_COMMAND && ((value >> 8) & 0xFF) == MODE_ACTION_SELECT) {
            image.TakeForWrite(reg);
            packet.command = CMD_MODE_NAME;
            packet.data = {uint8_t(value & 0xFF)};
            packet.registers = {reg};
            // The scan resumes at 1506, so the registers gathered before 1505 are reached again
            // after the wrap.
            cursor = (reg + 1) % REGISTER_COUNT;
            return packet;
        }
        gathered.push_back(reg);
    }
    // Taking is kept apart from gathering because TakeForWrite counts a transmission, which must
    // happen only for registers that really go out. Their marks normally stay set until the echo
    // arrives, so an unanswered register is picked up again on a later lap.
    for (int reg : gathered) {
        PutWord(packet.data, reg);
        PutWord(packet.data, image.TakeForWrite(reg));
    }
    // With 1511, 0 and 3 pending and the cursor at 1510, the packet carries them in that order and
    // the cursor becomes 4. With nothing pending the cursor stays put.
    if (!gathered.empty())
        cursor = (gathered.back() + 1) % REGISTER_COUNT;
    packet.registers = std::move(gathered);
    return packet;
}

std::vector<uint8_t> BuildReadRequest(RegisterImage &image, int &cursor)
{
    std::vector<int> missing;
    int reg = ((cursor % REGISTER_COUNT) + REGISTER_COUNT) % REGISTER_COUNT;
    for (int visited = 0; visited < REGISTER_COUNT && int(missing.size()) < MAX_READ_REGISTERS;
         ++visited, reg = (reg + 1) % REGISTER_COUNT) {
        if (!image.Slot(reg).received.load())
            missing.push_back(reg);
    }
    std::vector<uint8_t> data;
    for (size_t k = 0; k < missing.size(); ++k) {
        // This count is the same retryCount that the write give-up rule uses.
        if (k + 1 < missing.size())
            image.NoteReadRequest(missing[k]);
        PutWord(data, missing[k]);
    }
    // The cursor advances without waiting for the replies; a register whose reply is lost keeps
    // its received flag clear and is asked for again once the scan wraps round to it.
    if (!missing.empty())
        cursor = (missing.back() + 1) % REGISTER_COUNT;
    return data;
}

// Unlike BuildReadRequest, this neither looks at the received flag nor counts the request, so it
// can ask again for a register that has already arrived.
std::vector<uint8_t> ReadRegisterData(int reg)
{
    std::vector<uint8_t> data;
    PutWord(data, reg);
    return data;
}
