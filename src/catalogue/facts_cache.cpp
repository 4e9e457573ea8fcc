// The cache file of the facts: a header, the records and texts as they lie
// in memory, and a checksum, so that a load is one read, one pass over the
// bytes and two copies.
#include "catalogue/facts_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view magic = "joylark facts 2\n";
constexpr std::uint32_t byteOrderMark = 0x01020304;

struct Header {
    std::uint32_t byteOrder;
    std::uint32_t recordSize;
    std::uint64_t records;
    std::uint64_t textBytes;
    std::uint64_t pathBytes;
    std::uint64_t inode;
    std::uint64_t size;
    std::int64_t times[4];
};

// A word at a time, each mixed in by a multiplication: not for enemies,
// for a file cut or changed by accident.
// The file's parts are summed in turn, each from the sum before it, so
// that a load sums each part where it is read to.
std::uint64_t checksum(std::string_view bytes, std::uint64_t before = 0) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size() ^ before;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

template <typename T> void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool within(FactsText t, std::size_t textBytes) {
    return t.offset <= textBytes && t.size <= textBytes - t.offset;
}

} // namespace

std::string factsCachePath(const EnvironmentLookup& environment) {
    const std::string base = userBaseDirectory(environment, "XDG_CACHE_HOME", ".cache");
    return base.empty() ? std::string() : base + "/joylark/facts";
}

std::string encodeFactsCache(const FileIdentity& program, const FactsTable& table) {
    const Header header{byteOrderMark,
                        sizeof(MachineFacts),
                        table.machines.size(),
                        table.texts.size(),
                        program.path.size(),
                        program.inode,
                        program.size,
                        {program.mtimeSeconds, program.mtimeNanoseconds, program.ctimeSeconds,
                         program.ctimeNanoseconds}};
    std::string out;
    out.reserve(magic.size() + sizeof header + program.path.size() +
                table.machines.size() * sizeof(MachineFacts) + table.texts.size() + 8);
    out.append(magic);
    put(out, header);
    out.append(program.path);
    const std::string_view records(reinterpret_cast<const char*>(table.machines.data()),
                                   table.machines.size() * sizeof(MachineFacts));
    out.append(records);
    out.append(table.texts);
    put(out,
        checksum(table.texts,
                 checksum(records, checksum(std::string_view(out).substr(
                                       0, magic.size() + sizeof header + program.path.size())))));
    return out;
}

namespace {

constexpr std::size_t prefixBytes = magic.size() + sizeof(Header);

// The header after the magic, when the file's size fits it; the path
// and the records are checked by the caller.
std::optional<Header> headerOf(std::string_view prefix, std::uint64_t fileSize) {
    if (fileSize < prefixBytes + 8 || prefix.substr(0, magic.size()) != magic)
        return std::nullopt;
    Header h;
    std::memcpy(&h, prefix.data() + magic.size(), sizeof h);
    const std::uint64_t left = fileSize - prefixBytes - 8;
    if (h.byteOrder != byteOrderMark || h.recordSize != sizeof(MachineFacts) ||
        h.pathBytes > left || h.records > (left - h.pathBytes) / sizeof(MachineFacts) ||
        h.textBytes != left - h.pathBytes - h.records * sizeof(MachineFacts) ||
        h.textBytes > UINT32_MAX)
        return std::nullopt;
    return h;
}

bool sameProgram(const Header& h, std::string_view path, const FileIdentity& program) {
    return path == program.path && h.inode == program.inode && h.size == program.size &&
           h.times[0] == program.mtimeSeconds && h.times[1] == program.mtimeNanoseconds &&
           h.times[2] == program.ctimeSeconds && h.times[3] == program.ctimeNanoseconds;
}

// Every text of every record inside the texts, every record named.
bool recordsHold(const FactsTable& table) {
    for (const MachineFacts& m : table.machines) {
        for (FactsText t : {m.name, m.year, m.manufacturer, m.sourceFile, m.cloneOf, m.romOf})
            if (!within(t, table.texts.size()))
                return false;
        if (m.name.size == 0)
            return false;
    }
    return true;
}

std::string_view recordBytes(const FactsTable& table) {
    return {reinterpret_cast<const char*>(table.machines.data()),
            table.machines.size() * sizeof(MachineFacts)};
}

// The file's checksum, over its parts in turn.
std::uint64_t sumOf(std::string_view prefixAndPath, const FactsTable& table) {
    return checksum(table.texts, checksum(recordBytes(table), checksum(prefixAndPath)));
}

bool readFully(int fd, char* to, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, to, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::optional<FactsTable> decodeFactsCache(std::string_view bytes, const FileIdentity& program) {
    const std::optional<Header> h = headerOf(bytes, bytes.size());
    if (!h || !sameProgram(*h, bytes.substr(prefixBytes, h->pathBytes), program))
        return std::nullopt;
    std::size_t at = prefixBytes + h->pathBytes;
    FactsTable table;
    table.machines.resize(h->records);
    std::memcpy(table.machines.data(), bytes.data() + at, h->records * sizeof(MachineFacts));
    at += h->records * sizeof(MachineFacts);
    table.texts.assign(bytes.substr(at, h->textBytes));
    std::uint64_t sum;
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    if (sumOf(bytes.substr(0, prefixBytes + h->pathBytes), table) != sum || !recordsHold(table))
        return std::nullopt;
    return table;
}

std::optional<FactsTable> loadFactsCache(const std::string& path, const FileIdentity& program) {
    if (path.empty())
        return std::nullopt;
    // Read straight into the table: the cache is megabytes, and a copy of
    // it in between would cost as much as the rest of the load.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::string prefix(prefixBytes, '\0');
    if (!readFully(fd, prefix.data(), prefix.size()))
        return std::nullopt;
    const std::optional<Header> h = headerOf(prefix, static_cast<std::uint64_t>(st.st_size));
    if (!h)
        return std::nullopt;
    prefix.resize(prefixBytes + h->pathBytes);
    if (!readFully(fd, prefix.data() + prefixBytes, h->pathBytes) ||
        !sameProgram(*h, std::string_view(prefix).substr(prefixBytes), program))
        return std::nullopt;
    FactsTable table;
    table.machines.resize(h->records);
    table.texts.resize(h->textBytes);
    std::uint64_t sum = 0;
    if (!readFully(fd, reinterpret_cast<char*>(table.machines.data()),
                   h->records * sizeof(MachineFacts)) ||
        !readFully(fd, table.texts.data(), table.texts.size()) ||
        !readFully(fd, reinterpret_cast<char*>(&sum), sizeof sum))
        return std::nullopt;
    if (sumOf(prefix, table) != sum || !recordsHold(table))
        return std::nullopt;
    return table;
}

WriteResult saveFactsCache(const std::string& path, const FileIdentity& program,
                           const FactsTable& table) {
    if (path.empty())
        return WriteResult::CannotCreate;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        makeDirectories(path.substr(0, slash), 0700);
    return replaceFileAtomically(path, encodeFactsCache(program, table));
}
