// Where the update check looks: section "Update" of the settings file "Language.ini", beside
// the language. Keys:
//   Host=<host name or address of the update server>   no default: without it nothing is asked
//   FrameMark=<two ASCII letters that open every frame> default "MV"
//   PublicKey=<64 hex digits: the publisher's Ed25519 public key>
// Each key is read from the working directory's file, else from the store directory's copy.
#pragma once

#include <filesystem>
#include <string>

constexpr char kUpdateSettingsSection[] = "Update";
constexpr char kDefaultFrameMark[] = "MV";

struct UpdateSettings {
    std::string host;
    std::string frameMark = kDefaultFrameMark;
    std::string publicKey;
};

UpdateSettings ReadUpdateSettings(const std::filesystem::path &workingDirectory,
                                  const std::filesystem::path &storeDirectory);
