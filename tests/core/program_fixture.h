// A MAME directory for end-to-end runs of the program: a stand-in
// emulator that records its arguments and working directory, a few ROM
// sets, and the program's images under PROGDIR:.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/feedback.h"

struct ProgramFixture {
    std::string mameDir;
    std::string progDir;
    std::vector<std::string> messages;    // every requester shown
    std::vector<std::string> statusTexts; // every status window opened
    FeedbackSink previousSink;
    std::optional<std::string> previousStateHome;

    // With a catalogue and sets pacman, galaga, dkong; PROGDIR: holds the
    // built images.
    ProgramFixture();
    ~ProgramFixture();

    std::string path(const std::string& name) const { return mameDir + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    // XDG_STATE_HOME while the fixture lives.
    std::string stateHome;
    // The stand-in's recorded arguments, one per element; empty before a run.
    std::vector<std::string> recordedArguments() const;
};
