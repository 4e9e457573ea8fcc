// MAME's audit read: its own output (mame 0.251 -verifyroms over a zip
// with one wrong file, a romless set, a good set), in pieces of any size;
// the file lines one by one; what does not fit MAME's output; the cache
// of the results; and the key of a set's files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/audit_cache.h"
#include "catalogue/set_files.h"
#include "catalogue/verifyroms_reader.h"
#include "common/temp_dir.h"

namespace {

// As mame 0.251 printed it; "dkong is good" stands for a set with real files.
constexpr std::string_view mameOutput =
    "pacman      : pacman.6e (4096 bytes) - INCORRECT CHECKSUM:\n"
    "EXPECTED: CRC(c1e6ab10) SHA1(e87e059c5be45753f7e9f33dff851f16d6751181)\n"
    "   FOUND: CRC(c71c0011)\n"
    "pacman      : pacman.6f (4096 bytes) - NOT FOUND\n"
    "pacman      : pacman.6h (4096 bytes) - NOT FOUND\n"
    "pacman      : pacman.6j (4096 bytes) - NOT FOUND\n"
    "pacman      : pacman.5e (4096 bytes) - NOT FOUND\n"
    "pacman      : pacman.5f (4096 bytes) - NOT FOUND\n"
    "pacman      : 82s123.7f (32 bytes) - NOT FOUND (puckman)\n"
    "pacman      : 82s126.4a (256 bytes) - NOT FOUND (puckman)\n"
    "pacman      : 82s126.1m (256 bytes) - NOT FOUND (puckman)\n"
    "pacman      : 82s126.3m (256 bytes) - NOT FOUND (puckman)\n"
    "romset pacman [puckman] is bad\n"
    "romset pong is best available\n"
    "romset dkong is good\n"
    "3 romsets found, 2 were OK.\n";

// Feeds the bytes in pieces of the given size, the last one cut short by substr, and returns the
// sets kept. The checks on the reader's state run for each caller, so the bytes passed in must be
// consistent output.
std::vector<SetAudit> read(std::string_view bytes, std::size_t piece,
                           std::function<bool(std::string_view)> asked = {}) {
    // Without a function of the caller's, each set is kept.
    VerifyRomsReader reader(asked ? asked : [](std::string_view) { return true; });
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.substr(at, piece));
    reader.finish();
    EXPECT_TRUE(reader.consistent());
    // The end is accepted exactly when the bytes hold the totals line.
    EXPECT_EQ(reader.endedAsMameEnds(), bytes.find(" romsets found") != std::string_view::npos);
    return reader.take();
}

TEST(VerifyRomsReader, ReadsMamesOwnOutputInPiecesOfAnySize) {
    // Pieces of one byte split each line at every place, pieces of 7 cut lines at shifting places,
    // and the last size gives the whole output in one call.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, mameOutput.size()}) {
        const std::vector<SetAudit> sets = read(mameOutput, piece);
        ASSERT_EQ(sets.size(), 3u) << piece;
        const SetAudit& pacman = sets[0];
        EXPECT_EQ(pacman.name, "pacman");
        EXPECT_EQ(pacman.status, AuditStatus::Bad);
        // Ten file lines, nine of them NOT FOUND. The EXPECTED and FOUND lines under pacman.6e
        // belong to that file and add nothing to the counts.
        EXPECT_EQ(pacman.missing, 9u);
        EXPECT_EQ(pacman.wrong, 1u);
        ASSERT_EQ(pacman.files.size(), 10u);
        EXPECT_EQ(pacman.files[0].name, "pacman.6e");
        EXPECT_EQ(pacman.files[0].problem, FileProblem::WrongChecksum);
        // Entry 6, 82s123.7f, is the first whose line ends with a set in brackets; entry 5,
        // pacman.5f, has none, so its from stays empty.
        EXPECT_EQ(pacman.files[6].from, "puckman");
        EXPECT_EQ(pacman.files[5].from, "");
        EXPECT_EQ(auditLine(pacman), "9 files missing, 1 wrong");
        // rfind with position 0 can match only at the start, so this checks the order of the first
        // two lines as well as their words.
        EXPECT_EQ(auditDetails(pacman).rfind("pacman.6e: wrong checksum\npacman.6f: missing\n", 0),
                  0u);
        EXPECT_NE(auditDetails(pacman).find("82s123.7f: missing (looked for in puckman)"),
                  std::string::npos);
        EXPECT_EQ(sets[1].status, AuditStatus::BestAvailable);
        EXPECT_TRUE(sets[1].starts());
        EXPECT_EQ(sets[2].status, AuditStatus::Good);
        EXPECT_EQ(auditLine(sets[2]), "");
    }
    // Only the sets asked are kept, their file lines with them.
    const std::vector<SetAudit> pong =
        read(mameOutput, 64, [](std::string_view name) { return name == "pong"; });
    // The totals were checked in read for this filter too: pacman and dkong are not kept, yet
    // still count toward the 3 found and 2 OK.
    ASSERT_EQ(pong.size(), 1u);
    EXPECT_EQ(pong[0].name, "pong");
}

TEST(VerifyRomsReader, TellsEachKindOfFileLine) {
    struct Case {
        const char* rest; // after "NAME : "
        bool isFile;
        FileProblem problem;
        const char* name;
        const char* from;
    };
    // Only a plain NOT FOUND, with or without a set in brackets, is Missing; more words after it
    // make it Other. Neither the first nor the last dash alone marks the end of the name: "a -
    // b.bin" has one inside it, and "NOT FOUND - NO GOOD DUMP KNOWN" has one after it.
    const Case cases[] = {
        {"a.bin (16 bytes) - INCORRECT LENGTH: 8 bytes", true, FileProblem::WrongLength, "a.bin",
         ""},
        {"a.bin (16 bytes) - NOT FOUND BUT OPTIONAL", true, FileProblem::Other, "a.bin", ""},
        {"a.bin (16 bytes) - NOT FOUND - NO GOOD DUMP KNOWN", true, FileProblem::Other, "a.bin",
         ""},
        {"a.bin (16 bytes) - NEEDS REDUMP", true, FileProblem::Other, "a.bin", ""},
        {"sp-s2.sp1 (131072 bytes) - NOT FOUND (neogeo)", true, FileProblem::Missing, "sp-s2.sp1",
         "neogeo"},
        {"kinst - NOT FOUND", true, FileProblem::Missing, "kinst", ""}, // a disk: no size
        {"a - b.bin (2 bytes) - NOT FOUND", true, FileProblem::Missing, "a - b.bin", ""},
        {"no dash here", false, FileProblem::Other, "", ""},
        {" - NOT FOUND", false, FileProblem::Other, "", ""},
    };
    for (const Case& c : cases) {
        AuditFile file;
        EXPECT_EQ(readAuditFile(c.rest, file), c.isFile) << c.rest;
        // For a line that names no file the remaining columns are only fillers and are not
        // compared.
        if (!c.isFile)
            continue;
        EXPECT_EQ(file.problem, c.problem) << c.rest;
        EXPECT_EQ(file.name, c.name) << c.rest;
        EXPECT_EQ(file.from, c.from) << c.rest;
    }
}

// What is not MAME's audit: lines past the bound are passed over, a set
// told twice makes the whole read suspect, files past a set's bound are
// counted and not kept, and lines that only look like MAME's tell nothing.
TEST(VerifyRomsReader, StaysBoundedAndSuspiciousOfWhatIsNotMamesOutput) {
    // Apart from its length this is a well-formed verdict, so a reader that kept it would return a
    // second set below.
    std::string bytes = "romset " + std::string(auditLineLimit, 'x') + " is good\n";
    // Near misses: no name before the colon, no verdict, a bracket left open, and a verdict word
    // that is not known. None may become a set or make the read inconsistent.
    bytes += "garbage\n:\n : x - y\nromset\nromset a\nromset b [c is bad\nromset c is fine\n";
    bytes += "romset \"d\" not found!\n\r\n";
    for (std::size_t i = 0; i < auditFileLimit + 5; ++i)
        bytes += "big : f" + std::to_string(i) + " (1 bytes) - NOT FOUND\n";
    // The verdict ends with a carriage return as well, which must not hide the word "bad".
    bytes += "romset big is bad\r\n";
    VerifyRomsReader reader([](std::string_view) { return true; });
    reader.feed(bytes);
    reader.finish();
    EXPECT_TRUE(reader.consistent());
    std::vector<SetAudit> sets = reader.take();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "big");
    // All the files past the bound are still in the count, so the details can tell how many they
    // leave out: the 5 added above the limit.
    EXPECT_EQ(sets[0].missing, auditFileLimit + 5);
    EXPECT_EQ(sets[0].files.size(), auditFileLimit);
    EXPECT_NE(auditDetails(sets[0]).find("\nand 5 more"), std::string::npos);

    VerifyRomsReader twice([](std::string_view) { return true; });
    // Both lines are whole, so the contradiction shows at once, before finish is called.
    twice.feed("romset a is good\nromset a is bad\n");
    EXPECT_FALSE(twice.consistent());

    // MAME's last word, on standard error, must agree with what was told.
    const auto ends = [](std::string_view out, std::string_view messages) {
        // Only a is kept, but b must count too: in the first case below, two sets told and one
        // good agree with "2 romsets found, 1 were OK".
        VerifyRomsReader r([](std::string_view name) { return name == "a"; });
        r.feed(out);
        r.feedMessages(messages);
        r.finish();
        return r.endedAsMameEnds();
    };
    EXPECT_TRUE(ends("romset a is bad\nromset b is good\n", "2 romsets found, 1 were OK.\n"));
    EXPECT_FALSE(ends("romset a is bad\n", "2 romsets found, 1 were OK.\n"));
    // The message has no newline, so finish has to take the unfinished last line into account.
    EXPECT_TRUE(ends("", "romset \"a\" not found!"));
    // The set said to be not found is another than the one told, so the two streams disagree.
    EXPECT_FALSE(ends("romset a is good\n", "romset \"b\" not found!\n"));
    EXPECT_FALSE(ends("romset a is good\n", "1 romsets found\n"));
}

TEST(AuditLine, SaysWhatIsWrongInFewWords) {
    // Sets the status and the counts but no file entries, so the line must come from the counts
    // alone.
    const auto line = [](AuditStatus status, std::uint32_t missing, std::uint32_t wrong) {
        SetAudit s;
        s.status = status;
        s.missing = missing;
        s.wrong = wrong;
        return auditLine(s);
    };
    EXPECT_EQ(line(AuditStatus::Bad, 1, 0), "1 file missing");
    EXPECT_EQ(line(AuditStatus::Bad, 0, 1), "1 file wrong");
    EXPECT_EQ(line(AuditStatus::Bad, 2, 3), "2 files missing, 3 wrong");
    EXPECT_EQ(line(AuditStatus::NotFound, 0, 0), "no files found");
    EXPECT_EQ(line(AuditStatus::BestAvailable, 0, 0), "");
}

const FileIdentity program{"/usr/games/mame", 1234, 356894752, 1672000000, 5, 1672000001, 6};

TEST(AuditCache, ReadsBackOnlyWholeAndForTheSameProgramFile) {
    AuditTable table;
    table.sets = read(mameOutput, mameOutput.size());
    // Uses the full width of the key: cut to 32 bits it would come back as 0x89abcdef.
    table.sets[0].filesKey = 0x0123456789abcdefull;
    table.sets[0].files[1].said = "tab\there";
    const std::string bytes = encodeAuditCache(program, table);
    // Ends the test if nothing was decoded, as the lines below look into the optional.
    const std::optional<AuditTable> back = decodeAuditCache(bytes, program);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->sets.size(), 3u);
    EXPECT_EQ(back->sets[0].filesKey, 0x0123456789abcdefull);
    EXPECT_EQ(back->sets[0].missing, 9u);
    ASSERT_EQ(back->sets[0].files.size(), 10u);
    EXPECT_EQ(back->sets[0].files[6].from, "puckman");
    // The tab set above comes back as a space, so what MAME said is not kept byte for byte.
    EXPECT_EQ(back->sets[0].files[1].said, "tab here");
    EXPECT_EQ(back->sets[1].status, AuditStatus::BestAvailable);

    // Each part of the program's identity is its key.
    std::vector<FileIdentity> others(6, program);
    // Each copy differs from program in one field only, so a field left out of the comparison
    // makes its own case fail.
    others[0].path = "/usr/local/bin/mame";
    others[1].inode = 1235;
    others[2].size += 1;
    others[3].mtimeSeconds += 1;
    others[4].mtimeNanoseconds += 1;
    others[5].ctimeSeconds += 1;
    for (const FileIdentity& other : others)
        EXPECT_FALSE(decodeAuditCache(bytes, other)) << other.path;
    // Cut anywhere, or one byte changed: no cache.
    for (std::size_t size = 0; size < bytes.size(); size += 37)
        EXPECT_FALSE(decodeAuditCache(bytes.substr(0, size), program)) << size;
    std::string changed = bytes;
    // The changed name still looks like a file name, so the layout alone does not give the change
    // away.
    changed[changed.find("pacman.6f")] = 'q';
    EXPECT_FALSE(decodeAuditCache(changed, program));
}

// A cache far larger than one piece of the read, lines split across the
// pieces, read back from its file as it was written; cut or changed, none.
TEST(AuditCache, AFileReadInPiecesReadsBackWhole) {
    const TempDir dir;
    AuditTable table;
    // Every third set, from set0 on, is bad with two files; the others have none. Sets with and
    // without file entries thus follow each other throughout the cache.
    for (int i = 0; i < 5000; ++i) {
        SetAudit s;
        s.name = "set" + std::to_string(i);
        s.status = i % 3 == 0 ? AuditStatus::Bad : AuditStatus::NotFound;
        // The unsigned product wraps round at 64 bits. As the multiplier is odd and i + 1 starts
        // at 1, the keys all differ and none is 0.
        s.filesKey = 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(i + 1);
        if (i % 3 == 0) {
            s.missing = 2;
            s.files.push_back({FileProblem::Missing, "a" + std::to_string(i), "", "NOT FOUND"});
            s.files.push_back({FileProblem::Missing, "b.rom", "parent", "NOT FOUND (parent)"});
        }
        table.sets.push_back(s);
    }
    const std::string path = dir / "cache/audit";
    ASSERT_EQ(saveAuditCache(path, program, table), WriteResult::Ok);
    const std::string bytes = *readWholeFile(path);
    // The cut and the changed byte at 65536 below need a file longer than that; this fails if the
    // cache ever becomes too small for them.
    ASSERT_GT(bytes.size(), 4u * 65536);
    const std::optional<AuditTable> back = loadAuditCache(path, program);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->sets.size(), table.sets.size());
    for (std::size_t i = 0; i < table.sets.size(); ++i) {
        const SetAudit& a = table.sets[i];
        const SetAudit& b = back->sets[i];
        ASSERT_EQ(b.name, a.name) << i;
        EXPECT_EQ(b.filesKey, a.filesKey) << i;
        EXPECT_EQ(b.status, a.status) << i;
        // Must stop the test on a difference, since the loop below indexes b.files by the size of
        // a.files.
        ASSERT_EQ(b.files.size(), a.files.size()) << i;
        for (std::size_t k = 0; k < a.files.size(); ++k) {
            EXPECT_EQ(b.files[k].name, a.files[k].name) << i;
            EXPECT_EQ(b.files[k].from, a.files[k].from) << i;
            EXPECT_EQ(b.files[k].said, a.files[k].said) << i;
        }
    }
    // A file that does not exist gives no table, the same answer as a damaged one.
    EXPECT_FALSE(loadAuditCache(dir / "missing", program));
    // An empty file, a cut at 65536 bytes, one in the middle, and one that lacks just the last
    // byte.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{65536}, bytes.size() / 2, bytes.size() - 1}) {
        dir.write("cache/audit", bytes.substr(0, size));
        EXPECT_FALSE(loadAuditCache(path, program)) << size;
    }
    std::string changed = bytes;
    // Flips a single bit and leaves the length as it was.
    changed[65536 + 7] ^= 1;
    dir.write("cache/audit", changed);
    EXPECT_FALSE(loadAuditCache(path, program));
    // The whole cache is intact here, with its tail from the last "set" repeated after it, so what
    // follows a complete cache must be refused too.
    dir.write("cache/audit", bytes + bytes.substr(bytes.rfind("set")));
    EXPECT_FALSE(loadAuditCache(path, program));
}

// The key changes with what MAME reads for the set, and only with that.
TEST(SetFiles, TheKeyFollowsTheSetsOwnEntriesInEachFolder) {
    const TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir / "a/pong");
    fs::create_directories(dir / "b");
    dir.write("a/pacman.zip", "zip");
    dir.write("a/pong/readme", "1");
    // The third folder does not exist and must do no harm. This one object answers all the calls
    // below while the files change, so keyOf has to look at the disk anew each time.
    const RomFolders folders({dir / "a", dir / "b", dir / "missing"});
    // 0 stands for a set without files in any folder.
    EXPECT_EQ(folders.keyOf("galaga"), 0u);
    // Taken as a path from folder a, this name would lead back to a/pacman.zip; it must count as a
    // set without files instead.
    EXPECT_EQ(folders.keyOf("../a/pacman"), 0u);
    const std::uint64_t pacman = folders.keyOf("pacman");
    const std::uint64_t pong = folders.keyOf("pong");
    EXPECT_NE(pacman, 0u);
    EXPECT_NE(pong, 0u);
    // One new name starts with "pacman", the other is in a folder searched for it, and neither
    // belongs to the set.
    dir.write("a/pacmanx.zip", "other");
    dir.write("b/other.7z", "other");
    EXPECT_EQ(folders.keyOf("pacman"), pacman);

    const auto setTime = [&](const std::string& path, long seconds) {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        // A failed ASSERT leaves only this lambda, not the test around it.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // The bytes of the zip stay the same; its time alone must change the key.
    setTime(dir / "a/pacman.zip", 1000000);
    const std::uint64_t touched = folders.keyOf("pacman");
    EXPECT_NE(touched, pacman);
    // A second file for the set, in another folder and with another ending, counts beside the
    // first.
    dir.write("b/pacman.7z", "7z");
    EXPECT_NE(folders.keyOf("pacman"), touched);
    // A file rewritten inside the set's directory, the directory's own
    // time put back.
    const std::string pongDir = dir / "a/pong";
    // The same fixed time is set before both keys are taken, so the directory's modification time
    // cannot explain the difference. The file inside grows from one byte to two.
    setTime(pongDir, 2000000);
    const std::uint64_t before = folders.keyOf("pong");
    dir.write("a/pong/readme", "22");
    setTime(pongDir, 2000000);
    EXPECT_NE(folders.keyOf("pong"), before);
    // The order of the keys counts: a plain sum or exclusive or would give 3 for both.
    EXPECT_NE(combineFilesKeys({1, 2}), combineFilesKeys({2, 1}));
}

} // namespace
