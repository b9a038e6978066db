/*
 * Signs a program by appending a trailer, and checks such a file while optionally copying its
 * program out. trailerTail alone lays out the part of the trailer that is signed: SignProgram
 * appends its result, and VerifySignedProgram rebuilds it from the file and compares. Both feed
 * the signature state in the same order, program bytes first and tail second; changing one side
 * alone makes verification fail. The remaining functions convert versions and public keys to and
 * from text.
 */
#include "update/UpdateSignature.h"

#include "platform/NewFile.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr size_t kSignatureSize = crypto_sign_BYTES;
// The key arrays in the header have fixed sizes and are passed to libsodium as bare pointers, so a
// mismatch has to stop the build.
static_assert(kSignatureSize == 64 && crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64);
// After the signature: the version, the program length and the letters.
constexpr size_t kTrailerTailSize = 8 + 8 + kSignatureMagic.size();
static_assert(kSignatureSize + kTrailerTailSize == kSignatureTrailerSize);

bool cryptoReady()
{
    // sodium_init gives 1 when the library is already initialised, so repeated calls still count
    // as success.
    return sodium_init() >= 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

using TrailerTail = std::array<uint8_t, kTrailerTailSize>;

// Trailer bytes 64..87: the version, the program length and the letters.
TrailerTail trailerTail(const ReleaseVersion &release, uint64_t programLength)
{
    TrailerTail tail{};
    for (size_t part = 0; part < release.size(); ++part) {
        tail[2 * part] = uint8_t(release[part]);
        tail[2 * part + 1] = uint8_t(release[part] >> 8);
    }
    for (size_t i = 0; i < 8; ++i)
        tail[8 + i] = uint8_t(programLength >> (8 * i));
    std::memcpy(tail.data() + 16, kSignatureMagic.data(), kSignatureMagic.size());
    return tail;
}

ReleaseVersion trailerVersion(const uint8_t *tail)
{
    ReleaseVersion release{};
    for (size_t part = 0; part < release.size(); ++part)
        release[part] = uint16_t(tail[2 * part] | (tail[2 * part + 1] << 8));
    return release;
}

} // namespace

std::optional<ReleaseVersion> ParseReleaseVersion(std::string_view text)
{
    ReleaseVersion release{};
    size_t part = 0;
    for (;;) {
        // Without a further dot, find gives npos and the minimum turns it into the text's end,
        // which marks the last part. For "1.2" the passes store 1, then 2, and the other parts
        // stay 0.
        const size_t end = std::min(text.find('.'), text.size());
        const std::string_view digits = text.substr(0, end);
        // Checked before the part is stored, so a fifth part cannot write past the array. Five
        // digits keep the value at 99999 or less, so the sum below cannot overflow. The empty test
        // also refuses "1." and "1..2".
        if (part == release.size() || digits.empty() || digits.size() > 5)
            return std::nullopt;
        unsigned value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + unsigned(c - '0');
        }
        if (value > 0xFFFF)
            return std::nullopt;
        release[part++] = uint16_t(value);
        if (end == text.size())
            return release;
        text.remove_prefix(end + 1);
    }
}

std::string ReleaseVersionText(const ReleaseVersion &version)
{
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
           std::to_string(version[3]);
}

std::optional<UpdatePublicKey> ParsePublicKeyHex(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    UpdatePublicKey key{};
    // The exact length keeps both digit reads below in range for each key byte.
    if (text.size() != 2 * key.size())
        return std::nullopt;
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key[i] = uint8_t(high * 16 + low);
    }
    return key;
}

std::string PublicKeyHex(const UpdatePublicKey &key)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : key) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

bool MakeSigningKeys(UpdatePublicKey &publicKey, UpdateSecretKey &secretKey)
{
    return cryptoReady() && crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

std::vector<uint8_t> SignProgram(std::span<const uint8_t> program, const ReleaseVersion &release,
                                 const UpdateSecretKey &secretKey)
{
    if (!cryptoReady())
        return {};
    std::vector<uint8_t> file(program.begin(), program.end());
    const auto tail = trailerTail(release, program.size());
    // The multi-part form hashes the pieces as one message, so program and tail need not be joined
    // in one buffer.
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, program.data(), program.size());
    crypto_sign_update(&state, tail.data(), tail.size());
    std::array<uint8_t, kSignatureSize> signature{};
    crypto_sign_final_create(&state, signature.data(), nullptr, secretKey.data());
    // In the file the signature stands between program and tail, although the signed message runs
    // straight from one to the other.
    file.insert(file.end(), signature.begin(), signature.end());
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

SignedFile VerifySignedProgram(const std::filesystem::path &signedFile, const UpdatePublicKey &key,
                               const ReleaseVersion &installed, NewFileWriter *program, ReleaseVersion *release)
{
    // A library that cannot start is reported as a bad signature, so the file is refused rather
    // than accepted unchecked.
    if (!cryptoReady())
        return SignedFile::BadSignature;
    std::ifstream in(signedFile, std::ios::binary);
    if (!in)
        return SignedFile::Unreadable;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return SignedFile::Unreadable;
    // Keeps the subtraction below from wrapping. A file of exactly 88 bytes goes on as an empty
    // program.
    if (uint64_t(size) < kSignatureTrailerSize)
        return SignedFile::NoTrailer;
    const uint64_t programLength = uint64_t(size) - kSignatureTrailerSize;

    std::array<uint8_t, kSignatureTrailerSize> trailer{};
    in.seekg(std::streamoff(programLength));
    if (!in.read(reinterpret_cast<char *>(trailer.data()), std::streamsize(trailer.size())))
        return SignedFile::Unreadable;
    const ReleaseVersion offered = trailerVersion(trailer.data() + kSignatureSize);
    // The version was just taken from these same bytes, so the comparison really tests length and
    // letters: a file of 1000 bytes must name a program of 912.
    const auto tail = trailerTail(offered, programLength);
    if (std::memcmp(trailer.data() + kSignatureSize, tail.data(), tail.size()) != 0)
        return SignedFile::NoTrailer;
    if (release)
        *release = offered;
    // Refusing needs no trust in the trailer; accepting waits for the signature, which covers
    // the version.
    if (!(offered > installed))
        return SignedFile::NotNewer;

    crypto_sign_state state;
    crypto_sign_init(&state);
    // The trailer was read first, so the stream stands at the file's end and must go back to the
    // program's first byte.
    in.seekg(0);
    std::vector<uint8_t> chunk(64 * 1024);
    // Reads in pieces so that memory use does not grow with the program: 150000 bytes arrive as
    // 65536, 65536 and 18928.
    for (uint64_t left = programLength; left > 0;) {
        const size_t want = size_t(std::min<uint64_t>(left, chunk.size()));
        if (!in.read(reinterpret_cast<char *>(chunk.data()), std::streamsize(want)))
            return SignedFile::Unreadable;
        crypto_sign_update(&state, chunk.data(), want);
        // The writer gets the same buffer that was just hashed, so the bytes written are the bytes
        // checked. They are written before the signature's result is known.
        if (program && !program->Append(std::span<const uint8_t>(chunk.data(), want)))
            return SignedFile::NotWritten;
        left -= want;
    }
    crypto_sign_update(&state, tail.data(), tail.size());
    // The signature is taken from the trailer's first 64 bytes, and only this check leads to
    // Verified.
    if (crypto_sign_final_verify(&state, trailer.data(), key.data()) != 0)
        return SignedFile::BadSignature;
    return SignedFile::Verified;
}
