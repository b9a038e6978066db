#include "update/UpdateSignature.h"

#include "platform/NewFile.h"

#include <sodium.h>

#include <cstring>
#include <fstream>

namespace {

constexpr size_t kSignatureSize = crypto_sign_BYTES;
static_assert(kSignatureSize == 64 && crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64);
static_assert(kSignatureSize + 8 + kSignatureMagic.size() == kSignatureTrailerSize);

bool cryptoReady()
{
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

// Trailer bytes 64..79: the program length and the letters.
std::array<uint8_t, 16> trailerTail(uint64_t programLength)
{
    std::array<uint8_t, 16> tail{};
    for (size_t i = 0; i < 8; ++i)
        tail[i] = uint8_t(programLength >> (8 * i));
    std::memcpy(tail.data() + 8, kSignatureMagic.data(), kSignatureMagic.size());
    return tail;
}

} // namespace

std::optional<UpdatePublicKey> ParsePublicKeyHex(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    UpdatePublicKey key{};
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

std::vector<uint8_t> SignProgram(std::span<const uint8_t> program, const UpdateSecretKey &secretKey)
{
    std::vector<uint8_t> file(program.begin(), program.end());
    if (!cryptoReady())
        return {};
    const auto tail = trailerTail(program.size());
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, program.data(), program.size());
    crypto_sign_update(&state, tail.data(), tail.size());
    std::array<uint8_t, kSignatureSize> signature{};
    crypto_sign_final_create(&state, signature.data(), nullptr, secretKey.data());
    file.insert(file.end(), signature.begin(), signature.end());
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

SignedFile VerifySignedProgram(const std::filesystem::path &signedFile, const UpdatePublicKey &key,
                               NewFileWriter *program)
{
    if (!cryptoReady())
        return SignedFile::BadSignature;
    std::ifstream in(signedFile, std::ios::binary);
    if (!in)
        return SignedFile::Unreadable;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return SignedFile::Unreadable;
    if (uint64_t(size) < kSignatureTrailerSize)
        return SignedFile::NoTrailer;
    const uint64_t programLength = uint64_t(size) - kSignatureTrailerSize;

    std::array<uint8_t, kSignatureTrailerSize> trailer{};
    in.seekg(std::streamoff(programLength));
    if (!in.read(reinterpret_cast<char *>(trailer.data()), std::streamsize(trailer.size())))
        return SignedFile::Unreadable;
    const auto tail = trailerTail(programLength);
    if (std::memcmp(trailer.data() + kSignatureSize, tail.data(), tail.size()) != 0)
        return SignedFile::NoTrailer;

    crypto_sign_state state;
    crypto_sign_init(&state);
    in.seekg(0);
    std::vector<uint8_t> chunk(64 * 1024);
    for (uint64_t left = programLength; left > 0;) {
        const size_t want = size_t(std::min<uint64_t>(left, chunk.size()));
        if (!in.read(reinterpret_cast<char *>(chunk.data()), std::streamsize(want)))
            return SignedFile::Unreadable;
        crypto_sign_update(&state, chunk.data(), want);
        if (program && !program->Append(std::span<const uint8_t>(chunk.data(), want)))
            return SignedFile::NotWritten;
        left -= want;
    }
    crypto_sign_update(&state, tail.data(), tail.size());
    if (crypto_sign_final_verify(&state, trailer.data(), key.data()) != 0)
        return SignedFile::BadSignature;
    return SignedFile::Verified;
}
