// A command's standard output written into a file that replaces the old
// one only when the output is whole.
#include "host/command_output.h"

#include <algorithm>

#include "host/files.h"

CommandOutputResult
replaceFileWithCommandOutput(const std::vector<std::string>& argv,
                             const std::string& workingDirectory, std::string_view path,
                             const OutputCallback& onMessages, const CommandOutputLimits& limits,
                             const CancelFlag* cancel, std::function<void()> whileWaiting) {
    CommandOutputResult result;
    FileReplacement file(path);
    if (!file.isOpen())
        return result;

    // An emulator commonly exits with 0 even after its own writes failed,
    // so the program writes the file itself and counts its own failures.
    // A failed write (a full disk) stops the command: what it would print
    // after has nowhere to go.
    bool allWritten = true;
    std::size_t bytesSeen = 0;
    std::size_t linesSeen = 0;
    ProcessIo io;
    io.onOutput = onMessages;
    io.cancel = cancel;
    io.whileWaiting = std::move(whileWaiting);
    io.onStdout = [&](std::string_view bytes) {
        bytesSeen += bytes.size();
        linesSeen += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        result.overBytes = limits.bytes > 0 && bytesSeen > limits.bytes;
        result.overLines = limits.lines > 0 && linesSeen > limits.lines;
        if (!allWritten || result.overBytes || result.overLines)
            return;
        allWritten = file.append(bytes);
    };
    io.keepGoing = [&] { return allWritten && !result.overBytes && !result.overLines; };
    result.process = runProcess(argv, workingDirectory, io);

    const ProcessResult& p = result.process;
    if (p.started && p.stopped == Stopped::No && p.exitedNormally && p.exitStatus == 0 &&
        linesSeen > 0 && allWritten && !result.overBytes && !result.overLines)
        result.replaced = file.commit() == WriteResult::Ok;
    return result;
}
