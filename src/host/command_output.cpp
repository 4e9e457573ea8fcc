// A command's standard output written into a file that replaces the old
// one only when the output is whole.
#include "host/command_output.h"

#include "host/files.h"

CommandOutputResult replaceFileWithCommandOutput(const std::vector<std::string>& argv,
                                                 const std::string& workingDirectory,
                                                 std::string_view path,
                                                 const OutputCallback& onMessages) {
    CommandOutputResult result;
    FileReplacement file(path);
    if (!file.isOpen())
        return result;

    // An emulator commonly exits with 0 even after its own writes failed,
    // so the program writes the file itself and counts its own failures.
    // After a failed write the rest of the output is still read, so that
    // the command can end, but no longer written.
    bool wroteALine = false;
    bool allWritten = true;
    ProcessIo io;
    io.onOutput = onMessages;
    io.onStdout = [&](std::string_view bytes) {
        if (!allWritten)
            return;
        allWritten = file.append(bytes);
        wroteALine = wroteALine || bytes.find('\n') != std::string_view::npos;
    };
    result.process = runProcess(argv, workingDirectory, io);

    const ProcessResult& p = result.process;
    if (p.started && p.exitedNormally && p.exitStatus == 0 && wroteALine && allWritten)
        result.replaced = file.commit() == WriteResult::Ok;
    return result;
}
