// A command's standard output kept as a file: the emulator's listings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/child_process.h"

struct CommandOutputResult {
    ProcessResult process; // process.started is false when it was not run
    bool replaced = false; // the file now holds the command's output
};

// Runs the command (an argument vector, never a shell) in the working
// directory and puts its standard output in place of the file at `path`
// (a program path). The program reads the output through a pipe and
// writes it into a temporary file of its own (FileReplacement: random
// name, created exclusively, no link followed, beside the final target),
// which replaces the file only when the command exited with status 0,
// wrote at least one complete line (ended by a line feed), and every
// write and the flush to disk succeeded. Otherwise the old file stays
// byte for byte and the temporary file is removed. When the file may not
// be replaced or no temporary file can be made, the command is not run.
// Standard error goes to onMessages as it comes.
CommandOutputResult replaceFileWithCommandOutput(const std::vector<std::string>& argv,
                                                 const std::string& workingDirectory,
                                                 std::string_view path,
                                                 const OutputCallback& onMessages);
