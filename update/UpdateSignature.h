// The publisher's signature on a downloaded program. A signed file is the program followed by a
// trailer of 88 bytes:
//   0..63   Ed25519ph signature (libsodium's multi-part signing) over the program bytes followed
//           by trailer bytes 64..87
//   64..71  the release's version: major, minor, patch, tweak, each 16-bit little-endian
//   72..79  length of the program in bytes, 64-bit little-endian; equals the file size - 88
//   80..87  the ASCII letters "MVTSIG02"
// The version is signed with the program, so a release cannot be passed off as a newer one. The
// earlier trailer form ("MVTSIG01", 80 bytes, no version) is not accepted: it would let any
// older signed release be served again.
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

constexpr size_t kSignatureTrailerSize = 88;
constexpr std::string_view kSignatureMagic = "MVTSIG02";

using UpdatePublicKey = std::array<uint8_t, 32>;
using UpdateSecretKey = std::array<uint8_t, 64>;

// A release's version: major, minor, patch, tweak. Compared part by part from the left.
using ReleaseVersion = std::array<uint16_t, 4>;

// "1", "1.2", "1.2.3" or "1.2.3.4": decimal parts of 0..65535, the missing ones 0. Nothing else.
std::optional<ReleaseVersion> ParseReleaseVersion(std::string_view text);
// "major.minor.patch.tweak".
std::string ReleaseVersionText(const ReleaseVersion &version);

// 64 hexadecimal digits, either case; nothing else (surrounding whitespace aside).
std::optional<UpdatePublicKey> ParsePublicKeyHex(std::string_view text);
std::string PublicKeyHex(const UpdatePublicKey &key);

// A fresh key pair for a publisher. False when the crypto library cannot start.
bool MakeSigningKeys(UpdatePublicKey &publicKey, UpdateSecretKey &secretKey);
// The program followed by its trailer for the release. Empty when the crypto library cannot
// start.
std::vector<uint8_t> SignProgram(std::span<const uint8_t> program, const ReleaseVersion &release,
                                 const UpdateSecretKey &secretKey);

enum class SignedFile {
    Verified,     // the signature holds for a newer release; the program bytes went to the writer
    Unreadable,   // the file cannot be opened or read in full
    NoTrailer,    // too short, or the trailer's letters or length do not match the file (the
                  // earlier trailer form included)
    NotNewer,     // the trailer names a release that is not newer than the one given
    BadSignature, // the signature does not hold for the key
    NotWritten,   // the program bytes could not be written
};

// Reads the signed file once, from the start, and checks the signature over exactly the bytes
// read. A release that is not newer than `installed` is refused from its trailer, before any
// program byte is read or written. The program bytes go to the writer as they are read when one
// is given; the caller must throw the writer's file away unless the result is Verified. The
// trailer's version goes to `release` whenever the trailer is well-formed (signed or not).
SignedFile VerifySignedProgram(const std::filesystem::path &signedFile, const UpdatePublicKey &key,
                               const ReleaseVersion &installed, NewFileWriter *program = nullptr,
                               ReleaseVersion *release = nullptr);
