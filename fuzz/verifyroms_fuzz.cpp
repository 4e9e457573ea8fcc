// libFuzzer target for the reader of mame -verifyroms. Any bytes must read
// without a fault; the first byte splits them between standard output and
// standard error, the second where the output is fed in two pieces. The
// verdicts must be the same fed at once or split, the cache made of them
// must read back to the same, and nothing kept may pass its bound.
// Seeds: fuzz/corpus/verifyroms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/audit_cache.h"
#include "catalogue/verifyroms_reader.h"

namespace {

struct Read {
    std::vector<SetAudit> sets;
    bool consistent;
    bool ended;
};

Read readIn(std::string_view out, std::string_view messages, std::size_t split) {
    // Every other name asked, by its first letter, so that both kinds pass.
    VerifyRomsReader reader([](std::string_view name) { return (name[0] & 1) == 0; });
    reader.feed(out.substr(0, split));
    reader.feedMessages(messages);
    reader.feed(out.substr(split));
    reader.finish();
    return {reader.take(), reader.consistent(), reader.endedAsMameEnds()};
}

bool same(const SetAudit& a, const SetAudit& b) {
    if (a.name != b.name || a.status != b.status || a.missing != b.missing || a.wrong != b.wrong ||
        a.other != b.other || a.files.size() != b.files.size())
        return false;
    for (std::size_t i = 0; i < a.files.size(); ++i)
        if (a.files[i].name != b.files[i].name || a.files[i].from != b.files[i].from ||
            a.files[i].problem != b.files[i].problem)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size < 2 ? 0 : data[0] % size;
    const std::string_view out = bytes.substr(cut);
    const std::string_view messages = bytes.substr(0, cut);
    const Read once = readIn(out, messages, out.size());
    const Read split = readIn(out, messages, size < 2 ? 0 : data[1] % (out.size() + 1));
    if (once.sets.size() != split.sets.size() || once.consistent != split.consistent ||
        once.ended != split.ended)
        std::abort();
    for (std::size_t i = 0; i < once.sets.size(); ++i) {
        const SetAudit& s = once.sets[i];
        if (!same(s, split.sets[i]) || s.name.empty() || (s.name[0] & 1) != 0 ||
            s.files.size() > auditFileLimit ||
            s.files.size() > std::size_t{s.missing} + s.wrong + s.other)
            std::abort();
        for (const AuditFile& f : s.files)
            if (f.name.size() > auditTextLimit || f.from.size() > auditTextLimit ||
                f.said.size() > auditTextLimit)
                std::abort();
    }
    // The cache keeps what was read, but for tabs and line ends, which
    // become spaces.
    AuditTable table;
    table.sets = once.sets;
    const auto spaced = [](std::string& t) {
        for (char& c : t)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
    };
    for (SetAudit& s : table.sets) {
        spaced(s.name);
        for (AuditFile& f : s.files)
            for (std::string* t : {&f.name, &f.from, &f.said})
                spaced(*t);
    }
    const FileIdentity program{"/usr/games/mame", 1, 2, 3, 4, 5, 6};
    const std::optional<AuditTable> back =
        decodeAuditCache(encodeAuditCache(program, table), program);
    if (!back || back->sets.size() != table.sets.size())
        std::abort();
    for (std::size_t i = 0; i < table.sets.size(); ++i)
        if (!same(back->sets[i], table.sets[i]))
            std::abort();
    return 0;
}
