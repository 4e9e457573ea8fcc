// The audit cache as lines of text.
#include "catalogue/audit_cache.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view magic = "joylark audit 1\n";
// Far above any real cache (45,000 sets with their files is a few MB).
constexpr std::size_t cacheLimit = 256u << 20;

// The encoder indexes these by the enum's number and the decoder casts the position back, so the
// order must stay that of AuditStatus, and in the next table that of FileProblem.
constexpr std::string_view statusWords[] = {"good", "best", "bad", "notfound"};
constexpr std::string_view problemWords[] = {"missing", "checksum", "length", "other"};

// FNV-1a; a sum begun over earlier bytes goes on from its value.
constexpr std::uint64_t checksumStart = 0xcbf29ce484222325ull;
std::uint64_t checksum(std::string_view bytes, std::uint64_t h = checksumStart) {
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// The tab goes before the text, so a record starts with its bare word. A tab or line end inside a
// name would split the record; the space put in its place is what a later read returns.
void field(std::string& out, std::string_view text) {
    out.push_back('\t');
    for (char c : text)
        out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
}

void number(std::string& out, std::uint64_t n) {
    out.push_back('\t');
    out += std::to_string(n);
}

// Sixteen digits, padded with zeros, and the closing NUL fill the 17 bytes: 255 becomes
// 00000000000000ff.
std::string hex(std::uint64_t n) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
    return text;
}

// The decoder does not parse this line: it builds the same one from the identity it is given and
// compares bytes. A number too large for the signed cast prints as negative, which still matches,
// since both sides print it alike.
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

// The views point into the line, so its bytes must outlive them. Even an empty line gives one
// field, which lets the caller read f[0] unchecked; two tabs in a row give an empty field between
// them.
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

// The text must be a number to its last character: 12x stops at the x and is refused, as are an
// empty text and a value too large for T. n may have changed even then.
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
    // Without a base the path stays empty, which load and save take as no cache; joined anyway, it
    // would name a directory at the root.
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
    // The right side is worked out before it is appended, so the checksum covers everything up to
    // this line and not the line itself.
    out += "end\t" + std::to_string(table.sets.size()) + "\t" + hex(checksum(out)) + "\n";
    return out;
}

namespace {

// The cache read line by line as its bytes come, so that a file read in
// pieces is never held whole beside the table it makes. The checksum runs
// over every line before the end line, which must be the last.
class CacheDecoder {
  public:
    CacheDecoder(const FileIdentity& program, std::size_t sizeHint)
        : head_(std::string(magic) + programLine(program)) {
        // Room for as many sets as the bytes can hold, made once: grown as
        // read, the table held its old and new arrays at once. Pages of it
        // never written are never given memory.
        table_.sets.reserve(sizeHint / shortestSetLine);
    }

    // Takes the file in pieces cut anywhere, even inside the head or a line. False is final: one
    // bad byte or line refuses the whole cache.
    bool feed(std::string_view bytes) {
        if (failed_)
            return false;
        // Only the head's share is summed here, as line() sums the rest. With a head of 100 bytes
        // and pieces of 60, the shares are 60, 40 and 0.
        sum(bytes.substr(0, std::min(bytes.size(), head_.size() - headSeen_)));
        while (headSeen_ < head_.size() && !bytes.empty()) {
            if (bytes.front() != head_[headSeen_])
                return fail();
            ++headSeen_;
            bytes.remove_prefix(1);
        }
        while (!bytes.empty()) {
            const std::size_t eol = bytes.find('\n');
            if (eol == std::string_view::npos) {
                carry_.append(bytes);
                return true;
            }
            bool ok = false;
            if (carry_.empty()) {
                ok = line(bytes.substr(0, eol + 1));
            } else {
                carry_.append(bytes.substr(0, eol + 1));
                ok = line(carry_);
                carry_.clear();
            }
            if (!ok)
                return fail();
            bytes.remove_prefix(eol + 1);
        }
        return true;
    }

    std::optional<AuditTable> finish() {
        // A cache cut short has no end line or leaves one unfinished in carry_. A head never
        // completed also leaves ended_ false, since line() runs only after it. The count of sets
        // is compared because the checksum does not cover the end line.
        if (failed_ || !ended_ || !carry_.empty() || table_.sets.size() != sets_)
            return std::nullopt;
        // The table is moved out, so finish is good for one call.
        return std::move(table_);
    }

  private:
    // "set\tA\t0\tgood\t0\t0\t0\n"
    static constexpr std::size_t shortestSetLine = 19;

    bool fail() {
        failed_ = true;
        return false;
    }
    void sum(std::string_view bytes) { sum_ = checksum(bytes, sum_); }

    // One whole line, its line end with it.
    bool line(std::string_view text) {
        if (ended_)
            return false; // something after the end line
        const std::vector<std::string_view> f = fields(text.substr(0, text.size() - 1));
        if (f[0] == "end") {
            std::uint64_t sum = 0;
            ended_ = true;
            return f.size() == 3 && parse(f[1], sets_) && parse(f[2], sum, 16) && sum == sum_;
        }
        // Summed after the test for the end line, whose own bytes are not part of the checksum,
        // and with the line end included as when written.
        sum(text);
        if (f[0] == "set" && f.size() == 7) {
            SetAudit s;
            std::uint8_t status = 0;
            if (f[1].empty() || !parse(f[2], s.filesKey, 16) ||
                !wordOf(f[3], statusWords, status) || !parse(f[4], s.missing) ||
                !parse(f[5], s.wrong) || !parse(f[6], s.other))
                return false;
            s.name = f[1];
            s.status = static_cast<AuditStatus>(status);
            table_.sets.push_back(std::move(s));
            return true;
        }
        // File lines carry no set name: each belongs to the set line last read, so one that comes
        // before any set is refused.
        if (f[0] == "file" && f.size() == 5 && !table_.sets.empty()) {
            AuditFile file;
            std::uint8_t problem = 0;
            if (!wordOf(f[1], problemWords, problem))
                return false;
            file.problem = static_cast<FileProblem>(problem);
            file.name = f[2];
            file.from = f[3];
            file.said = f[4];
            table_.sets.back().files.push_back(std::move(file));
            return true;
        }
        return false;
    }

    const std::string head_;
    std::size_t headSeen_ = 0;
    std::string carry_; // a line begun in one piece and not yet ended
    std::uint64_t sum_ = checksumStart;
    bool ended_ = false;
    bool failed_ = false;
    std::size_t sets_ = 0;
    AuditTable table_;
};

} // namespace

std::optional<AuditTable> decodeAuditCache(std::string_view bytes, const FileIdentity& program) {
    CacheDecoder decoder(program, bytes.size());
    if (!decoder.feed(bytes))
        return std::nullopt;
    return decoder.finish();
}

std::optional<AuditTable> loadAuditCache(const std::string& path, const FileIdentity& program) {
    if (path.empty())
        return std::nullopt;
    // Made at the first piece, when the stated size that sets the table's room is known.
    std::optional<CacheDecoder> decoder;
    if (!readFileInPieces(path, cacheLimit, [&](std::string_view piece, std::size_t statedSize) {
            if (!decoder)
                decoder.emplace(program, statedSize);
            return decoder->feed(piece);
        }))
        return std::nullopt;
    if (!decoder)
        return std::nullopt; // empty
    return decoder->finish();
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
