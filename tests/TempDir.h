// A fresh directory under the system's temporary folder for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// Creates a randomly named directory when constructed and deletes it with its contents when
// destroyed; copying is disabled so that two objects never delete the same path.
class TempDir {
public:
    explicit TempDir(const std::string &prefix = "mvt330-test")
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        // With an error_code, a filesystem error during removal is stored instead of thrown from
        // the destructor.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};
