// Scratch directories of the tests and benchmarks, each new and under
// $TMPDIR (/tmp when it is unset), so that two runs on one machine, each
// given a TMPDIR of its own, never meet, and a run given one writes
// nothing outside it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

// A new directory "PREFIX-XXXXXX" (the Xs made unique) under $TMPDIR;
// throws std::runtime_error when it cannot be made.
inline std::string makeTempDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make the directory " + pattern);
    return pattern;
}

// makeTempDir's directory for as long as the object lives: removed with
// everything in it at the end.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "joylark-test") : path_(makeTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write fixture file");
    }

  private:
    std::string path_;
};
