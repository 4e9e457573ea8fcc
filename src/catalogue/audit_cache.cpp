// The audit cache as lines of text.
#include "catalogue/audit_cache.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view magic = "joylark audit 1\n";
// Far above any real cache (45,000 sets with their files is a few MB).
constexpr std::size_t cacheLimit = 256u << 20;

constexpr std::string_view statusWords[] = {"good", "best", "bad", "notfound"};
constexpr std::string_view problemWords[] = {"missing", "checksum", "length", "other"};

std::uint64_t checksum(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

void field(std::string& out, std::string_view text) {
    out.push_back('\t');
    for (char c : text)
        out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
}

void number(std::string& out, std::uint64_t n) {
    out.push_back('\t');
    out += std::to_string(n);
}

std::string hex(std::uint64_t n) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
    return text;
}

std::string programLine(const FileIdentity& p) {
    std::string out = "program";
    field(out, p.path);
    for (const std::int64_t n :
         {static_cast<std::int64_t>(p.inode), static_cast<std::int64_t>(p.size), p.mtimeSeconds,
          p.mtimeNanoseconds, p.ctimeSeconds, p.ctimeNanoseconds}) {
        out.push_back('\t');
        out += std::to_string(n);
    }
    out.push_back('\n');
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return out;
        line.remove_prefix(tab + 1);
    }
}

template <typename T> bool parse(std::string_view text, T& n, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

template <std::size_t N>
bool wordOf(std::string_view text, const std::string_view (&words)[N], std::uint8_t& at) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == words[i]) {
            at = static_cast<std::uint8_t>(i);
            return true;
        }
    return false;
}

} // namespace

std::string auditCachePath(const EnvironmentLookup& environment) {
    const std::string base = userBaseDirectory(environment, "XDG_CACHE_HOME", ".cache");
    return base.empty() ? std::string() : base + "/joylark/audit";
}

std::string encodeAuditCache(const FileIdentity& program, const AuditTable& table) {
    std::string out(magic);
    out += programLine(program);
    for (const SetAudit& s : table.sets) {
        out += "set";
        field(out, s.name);
        field(out, hex(s.filesKey));
        field(out, statusWords[static_cast<int>(s.status)]);
        number(out, s.missing);
        number(out, s.wrong);
        number(out, s.other);
        out.push_back('\n');
        for (const AuditFile& f : s.files) {
            out += "file";
            field(out, problemWords[static_cast<int>(f.problem)]);
            field(out, f.name);
            field(out, f.from);
            field(out, f.said);
            out.push_back('\n');
        }
    }
    out += "end\t" + std::to_string(table.sets.size()) + "\t" + hex(checksum(out)) + "\n";
    return out;
}

std::optional<AuditTable> decodeAuditCache(std::string_view bytes, const FileIdentity& program) {
    if (bytes.substr(0, magic.size()) != magic)
        return std::nullopt;
    const std::string expectedProgram = programLine(program);
    if (bytes.substr(magic.size(), expectedProgram.size()) != expectedProgram)
        return std::nullopt;
    // The end line, and the checksum of everything before it.
    if (bytes.size() < 2 || bytes.back() != '\n')
        return std::nullopt;
    const std::size_t endAt = bytes.rfind("\nend\t", bytes.size() - 2);
    if (endAt == std::string_view::npos)
        return std::nullopt;
    const std::vector<std::string_view> end =
        fields(bytes.substr(endAt + 1, bytes.size() - endAt - 2));
    std::size_t sets = 0;
    std::uint64_t sum = 0;
    if (end.size() != 3 || !parse(end[1], sets) || !parse(end[2], sum, 16) ||
        checksum(bytes.substr(0, endAt + 1)) != sum)
        return std::nullopt;

    AuditTable table;
    // Room for the sets counted, made once: grown as read, the table held
    // its old and new arrays at once. A set's line is longer than 8 bytes.
    table.sets.reserve(std::min(sets, bytes.size() / 8));
    std::string_view rest = bytes.substr(magic.size() + expectedProgram.size(),
                                         endAt + 1 - magic.size() - expectedProgram.size());
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        const std::vector<std::string_view> f = fields(rest.substr(0, eol));
        rest.remove_prefix(eol + 1);
        if (f[0] == "set" && f.size() == 7) {
            SetAudit s;
            std::uint8_t status = 0;
            if (f[1].empty() || !parse(f[2], s.filesKey, 16) ||
                !wordOf(f[3], statusWords, status) || !parse(f[4], s.missing) ||
                !parse(f[5], s.wrong) || !parse(f[6], s.other))
                return std::nullopt;
            s.name = f[1];
            s.status = static_cast<AuditStatus>(status);
            table.sets.push_back(std::move(s));
        } else if (f[0] == "file" && f.size() == 5 && !table.sets.empty()) {
            AuditFile file;
            std::uint8_t problem = 0;
            if (!wordOf(f[1], problemWords, problem))
                return std::nullopt;
            file.problem = static_cast<FileProblem>(problem);
            file.name = f[2];
            file.from = f[3];
            file.said = f[4];
            table.sets.back().files.push_back(std::move(file));
        } else {
            return std::nullopt;
        }
    }
    if (table.sets.size() != sets)
        return std::nullopt;
    return table;
}

std::optional<AuditTable> loadAuditCache(const std::string& path, const FileIdentity& program) {
    if (path.empty())
        return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(path, cacheLimit);
    if (!bytes)
        return std::nullopt;
    return decodeAuditCache(*bytes, program);
}

WriteResult saveAuditCache(const std::string& path, const FileIdentity& program,
                           const AuditTable& table) {
    if (path.empty())
        return WriteResult::CannotCreate;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        makeDirectories(path.substr(0, slash), 0700);
    return replaceFileAtomically(path, encodeAuditCache(program, table));
}
