// The publisher's signature on a downloaded program. A signed file is the program followed by a
// trailer of 80 bytes:
//   0..63   Ed25519ph signature (libsodium's multi-part signing) over the program bytes followed
//           by trailer bytes 64..79
//   64..71  length of the program in bytes, 64-bit little-endian; equals the file size - 80
//   72..79  the ASCII letters "MVTSIG01"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class NewFileWriter;

constexpr size_t kSignatureTrailerSize = 80;
constexpr std::string_view kSignatureMagic = "MVTSIG01";

using UpdatePublicKey = std::array<uint8_t, 32>;
using UpdateSecretKey = std::array<uint8_t, 64>;

// 64 hexadecimal digits, either case; nothing else (surrounding whitespace aside).
std::optional<UpdatePublicKey> ParsePublicKeyHex(std::string_view text);
std::string PublicKeyHex(const UpdatePublicKey &key);

// A fresh key pair for a publisher. False when the crypto library cannot start.
bool MakeSigningKeys(UpdatePublicKey &publicKey, UpdateSecretKey &secretKey);
// The program followed by its trailer.
std::vector<uint8_t> SignProgram(std::span<const uint8_t> program, const UpdateSecretKey &secretKey);

enum class SignedFile {
    Verified,     // the signature holds; the program bytes went to the writer
    Unreadable,   // the file cannot be opened or read in full
    NoTrailer,    // too short, or the trailer's letters or length do not match the file
    BadSignature, // the signature does not hold for the key
    NotWritten,   // the program bytes could not be written
};

// Reads the signed file once, from the start, and checks the signature over exactly the bytes
// read. The program bytes go to the writer as they are read when one is given; the caller
// must throw the writer's file away unless the result is Verified.
SignedFile VerifySignedProgram(const std::filesystem::path &signedFile, const UpdatePublicKey &key,
                               NewFileWriter *program = nullptr);
