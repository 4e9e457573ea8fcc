// libFuzzer target for the rc file: the line splitter and the line grammar
// on the bytes themselves, then the reader and the writer on a real file
// (a temporary directory under TMPDIR, or on tmpfs where there is one and
// no TMPDIR is given: the writer syncs, which costs nothing there). Checks:
// - the lines are the non-empty texts between line ends, byte for byte;
// - a line is a pair exactly when it is two words of printable bytes;
// - the index names the last line of each option, and the values read
//   stay in their bounds;
// - written and read again, the file gives the same lines, index and
//   values, and no message is shown.
// Seeds: fuzz/corpus/rc.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/feedback.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x21 && u <= 0x7e;
}

// The grammar stated plainly: blanks and printable bytes only, two words.
bool isPairLine(std::string_view line) {
    int words = 0;
    bool inWord = false;
    for (const char c : line) {
        if (isBlank(c)) {
            inWord = false;
            continue;
        }
        if (!isWordByte(c))
            return false;
        if (!inWord)
            ++words;
        inWord = true;
    }
    return words == 2;
}

std::string makeRcPath() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp          ? tmp
                             : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                             : "/tmp";
    std::string pattern = base + "/joylark-rc-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern + "/xmamerc";
}

void writeFile(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n <= 0)
            std::abort();
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    close(fd);
}

int messagesShown = 0;

struct Setup {
    std::string rcPath = makeRcPath();
    Setup() {
        setFeedbackSink({[](std::string_view) { ++messagesShown; }, nullptr, nullptr});
    }
    ~Setup() {
        unlink(rcPath.c_str());
        rmdir(rcPath.substr(0, rcPath.rfind('/')).c_str());
    }
};

void checkIndex(const LineList& lines, const KeyLineIndex& keys) {
    std::vector<std::int32_t> last(RcSlotCount, 0);
    for (std::int32_t n = 1; n <= lineCount(lines); ++n)
        if (const auto pair = splitRcLine(*lineAt(lines, n)))
            if (const int slot = slotOfKey(pair->first); slot >= 0)
                last[static_cast<std::size_t>(slot)] = n;
    for (int slot = 0; slot < RcSlotCount; ++slot)
        if (keys.lineOf[static_cast<std::size_t>(slot)] != last[static_cast<std::size_t>(slot)])
            std::abort();
}

void checkScale(double scale, const std::string& text, bool read) {
    if (!(scale >= 0.1 && scale <= 8.0))
        std::abort();
    if (read ? text != formatScale(scale) : !text.empty())
        std::abort();
}

bool sameValues(const EmulatorOptions& a, const EmulatorOptions& b) {
    // A disabled frameskip is written as 0 whatever number it held.
    return a.autoFrameskip == b.autoFrameskip && a.frameskipEnabled == b.frameskipEnabled &&
           (!a.frameskipEnabled || a.frameskip == b.frameskip) && a.fullscreen == b.fullscreen &&
           a.sampleFreq == b.sampleFreq && a.effect == b.effect && a.artwork == b.artwork &&
           a.backdrop == b.backdrop && a.overlay == b.overlay && a.bezel == b.bezel &&
           // A scale text read back need not give the same text again.
           std::fabs(a.scaleX - b.scaleX) < 1e-7 && std::fabs(a.scaleY - b.scaleY) < 1e-7;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    LineList split;
    splitRcLines(split, bytes);
    std::string joined;
    for (const std::string& line : split.lines) {
        if (line.empty() || line.find_first_of("\r\n") != std::string::npos)
            std::abort();
        joined += line;
        const auto pair = splitRcLine(line);
        if (pair.has_value() != isPairLine(line))
            std::abort();
        if (pair && (pair->first.empty() || pair->second.empty()))
            std::abort();
        if (pair && (slotOfKey(pair->first) < -1 || slotOfKey(pair->first) >= RcSlotCount))
            std::abort();
    }
    std::string withoutLineEnds;
    for (const char c : bytes)
        if (c != '\n' && c != '\r')
            withoutLineEnds += c;
    if (joined != withoutLineEnds)
        std::abort();

    messagesShown = 0;
    writeFile(setup.rcPath, bytes);
    AppContext context;
    RcFile file;
    const LineList& lines = file.lines;
    const KeyLineIndex& keys = file.keys;
    readRcFile(context, file, setup.rcPath);
    if (lines.lines != split.lines)
        std::abort();
    checkIndex(lines, keys);
    const EmulatorOptions& o = context.options;
    checkScale(o.scaleX, o.scaleXText, keys.lineOf[SlotWidthScale] != 0);
    checkScale(o.scaleY, o.scaleYText, keys.lineOf[SlotHeightScale] != 0);
    if (keys.lineOf[SlotFrameskip] != 0 && o.frameskipEnabled != (o.frameskip > 0))
        std::abort();

    writeRcFile(context.options, file, setup.rcPath);
    for (int slot = 0; slot < RcSlotCount; ++slot)
        if (keys.lineOf[static_cast<std::size_t>(slot)] < 1)
            std::abort();
    AppContext again;
    RcFile fileAgain;
    readRcFile(again, fileAgain, setup.rcPath);
    const LineList& linesAgain = fileAgain.lines;
    const KeyLineIndex& keysAgain = fileAgain.keys;
    if (linesAgain.lines != lines.lines || keysAgain.lineOf != keys.lineOf)
        std::abort();
    if (!sameValues(again.options, context.options))
        std::abort();
    if (messagesShown != 0)
        std::abort();
    return 0;
}
