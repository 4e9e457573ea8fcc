// A command's standard output kept as a file: the emulator's listings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/child_process.h"

// Bounds of an output far above what the command ever prints, so that a
// broken or hostile one cannot fill the disk; 0: none.
struct CommandOutputLimits {
    std::size_t bytes = 0;
    std::size_t lines = 0; // line feeds
};

struct CommandOutputResult {
    ProcessResult process; // process.started is false when it was not run
    bool replaced = false; // the file now holds the command's output
    // The output went past a limit: the command was stopped there
    // (process.stopped is Refused) and the file left as it was.
    bool overBytes = false;
    bool overLines = false;
};

// Runs the command (an argument vector, never a shell) in the working
// directory and puts its standard output in place of the file at `path`
// (a program path). The program reads the output through a pipe and
// writes it into a temporary file of its own (FileReplacement: random
// name, created exclusively, no link followed, beside the final target),
// which replaces the file only when the command exited with status 0,
// wrote at least one complete line (ended by a line feed), and every
// write and the flush to disk succeeded. Otherwise the old file stays
// byte for byte and the temporary file is removed: so too when the output
// goes past a limit or the command is cancelled (cancel, or the program's
// quit), which stops it at once. When the file may not be replaced or no
// temporary file can be made, the command is not run. Standard error goes
// to onMessages as it comes; whileWaiting as in ProcessIo.
CommandOutputResult replaceFileWithCommandOutput(
    const std::vector<std::string>& argv, const std::string& workingDirectory,
    std::string_view path, const OutputCallback& onMessages, const CommandOutputLimits& limits = {},
    const CancelFlag* cancel = nullptr, std::function<void()> whileWaiting = {});
