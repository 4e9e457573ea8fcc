// Files and directories: examining, listing, reading and the atomic
// replacement of a file.
#include "host/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <tuple>

#include "common/temp_dir.h"
#include "host/assigns.h"
#include "host/thread_start.h"
#include "host/write_faults.h"

namespace {

// One entry of a directory tree: its kind ('f' file, 'd' directory, 'l'
// link, 'c' device, '?' other), mode bits, and contents or link text.
struct TreeEntry {
    char kind = '?';
    mode_t mode = 0;
    std::string bytes;
    bool operator==(const TreeEntry&) const = default;
};
void PrintTo(const TreeEntry& e, std::ostream* out) {
    *out << e.kind << ' ' << std::oct << e.mode << std::dec << " \"" << e.bytes << '"';
}

std::map<std::string, TreeEntry> treeOf(const std::string& root) {
    std::map<std::string, TreeEntry> tree;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = item.path().string();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        TreeEntry entry{'?', info.st_mode & 07777, {}};
        if (S_ISREG(info.st_mode)) {
            entry.kind = 'f';
            std::ifstream in(path, std::ios::binary);
            entry.bytes.assign(std::istreambuf_iterator<char>(in), {});
        } else if (S_ISDIR(info.st_mode)) {
            entry.kind = 'd';
        } else if (S_ISLNK(info.st_mode)) {
            entry.kind = 'l';
            entry.bytes = std::filesystem::read_symlink(item.path()).string();
        } else if (S_ISCHR(info.st_mode)) {
            entry.kind = 'c';
        }
        tree[path.substr(root.size() + 1)] = entry;
    }
    return tree;
}

// An unprivileged user for the cases about who may write what: "nobody",
// which every Debian system has.
std::optional<std::pair<uid_t, gid_t>> ordinaryUser() {
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr)
        return std::nullopt;
    return std::make_pair(user->pw_uid, user->pw_gid);
}

// Hands a path to the ordinary user when we run as root (otherwise it is
// ours already).
void giveToOrdinaryUser(const std::string& path) {
    if (::geteuid() != 0)
        return;
    if (const auto user = ordinaryUser()) {
        ASSERT_EQ(::lchown(path.c_str(), user->first, user->second), 0) << path;
    }
}

// Runs the call in a child process that has given up root for the
// ordinary user, and gives its result; nothing when that user cannot be
// taken on.
std::optional<int> asOrdinaryUser(const std::function<int()>& call) {
    const auto user = ordinaryUser();
    if (!user)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user->second) != 0 ||
            ::setuid(user->first) != 0)
            ::_exit(100);
        ::_exit(call());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 100)
        return std::nullopt;
    return WEXITSTATUS(status);
}

// The umask this test program started with, read before main, when it had
// one thread.
const mode_t maskAtStart = [] {
    const mode_t mask = static_cast<mode_t>(::syscall(SYS_umask, 0));
    ::syscall(SYS_umask, mask);
    return mask;
}();

// Every umask the code under test sets while watchUmask is on. The umask
// is the process's, not a thread's: set even for a moment, it is the mode
// of whatever file another thread makes in that moment.
bool watchUmask = false;
std::vector<mode_t> umasksSet;

} // namespace

// Calls of umask from this program (the host layer is linked into it) come
// here; the system's is reached directly.
extern "C" mode_t umask(mode_t mask) noexcept {
    if (watchUmask)
        umasksSet.push_back(mask);
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override { setAssign("MAME", dir.path()); }
    void TearDown() override {
        setAssign("MAME", "");
        clearWriteFaultForTesting();
    }

    std::vector<std::string> namesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    mode_t modeOf(const std::string& hostPath) const {
        struct stat info {};
        EXPECT_EQ(::stat(hostPath.c_str(), &info), 0) << hostPath;
        return info.st_mode & 07777;
    }

    TempDir dir;
};

TEST_F(FilesTest, ExamineTellsFileFromDirectory) {
    dir.write("xmamerc", "");
    ::mkdir((dir / "roms").c_str(), 0777);
    ::symlink("roms", (dir / "romlink").c_str());
    ::symlink("nowhere", (dir / "dangling").c_str());

    struct Case {
        const char* path;
        EntryKind kind;
        bool opensForReading;
    };
    const Case cases[] = {
        {"MAME:xmamerc", EntryKind::File, true},
        {"MAME:roms", EntryKind::Directory, false}, // a directory is no readable file
        {"MAME:", EntryKind::Directory, false},
        {"MAME:romlink", EntryKind::Directory, false}, // links count as their target
        {"MAME:dangling", EntryKind::Missing, false},
        {"MAME:nothing", EntryKind::Missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(examinePath(c.path), c.kind);
        EXPECT_EQ(lockPath(c.path), c.kind != EntryKind::Missing);
        EXPECT_EQ(canOpenForReading(c.path), c.opensForReading);
    }
    EXPECT_EQ(examinePath(dir / "xmamerc"), EntryKind::File); // a plain host path
}

TEST_F(FilesTest, ListsEntriesWithTheirKinds) {
    ::mkdir((dir / "roms").c_str(), 0777);
    TempDir other;
    ::mkdir((other / "target").c_str(), 0777);
    const std::string roms = dir / "roms";
    std::ofstream(roms + "/pacman.zip") << "zip";
    ::mkdir((roms + "/galaga").c_str(), 0777);
    ::symlink((other / "target").c_str(), (roms + "/linked").c_str());
    ::symlink("missing", (roms + "/dangling").c_str());
    std::ofstream(roms + "/name with\tbytes \xe9") << "";

    std::optional<std::vector<DirectoryEntry>> entries = listDirectory("MAME:roms");
    ASSERT_TRUE(entries.has_value());
    // Name, kind, and whether a lock of the entry would succeed.
    std::vector<std::tuple<std::string, bool, bool>> got;
    for (const DirectoryEntry& e : *entries)
        got.emplace_back(e.name, e.isDirectory, e.exists);
    std::sort(got.begin(), got.end());
    const std::vector<std::tuple<std::string, bool, bool>> expected = {
        {"dangling", false, false},  {"galaga", true, true},
        {"linked", true, true},      {"name with\tbytes \xe9", false, true},
        {"pacman.zip", false, true},
    };
    EXPECT_EQ(got, expected);

    EXPECT_TRUE(listDirectory("MAME:roms/galaga")->empty());
    EXPECT_FALSE(listDirectory("MAME:roms/pacman.zip").has_value());
    EXPECT_FALSE(listDirectory("MAME:nothing").has_value());
}

// Read in batches by a thread of its own, a directory gives the same
// entries in the same order as read at once, whatever the batch size, and
// a reader that is dropped part-way stops its thread. Without a thread
// from the system, the caller reads the batches.
TEST_F(FilesTest, ReadsADirectoryInBatchesAsAtOnce) {
    const std::string roms = dir / "roms";
    ::mkdir(roms.c_str(), 0777);
    for (int i = 0; i < 2500; ++i)
        std::ofstream(roms + "/set" + std::to_string(i) + ".zip") << "";
    ::mkdir((roms + "/adirectory").c_str(), 0777);
    ::symlink("missing", (roms + "/dangling").c_str());
    const std::optional<DirectoryNames> whole = listDirectoryNames("MAME:roms");
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(whole->entries.size(), 2502u);
    const auto entriesOf = [](const DirectoryNames& names) {
        std::vector<std::tuple<std::string, bool, bool>> out;
        for (const DirectoryNames::Entry& e : names.entries)
            out.emplace_back(names.name(e), e.isDirectory, e.exists);
        return out;
    };
    // Batches of every size, and a thread that stays one batch ahead, a
    // few, or reads on to the end; the directory read whole, or in two
    // halves at once where the file system allows it (ext2/3/4).
    for (const std::size_t batch : {1u, 7u, 1000u, 2502u, 100000u}) {
        for (const std::size_t ahead : {std::size_t{0}, std::size_t{1}, std::size_t{4}, SIZE_MAX}) {
            for (const std::size_t splitFrom : {std::size_t{0}, SIZE_MAX}) {
                SCOPED_TRACE(batch);
                SCOPED_TRACE(ahead == 0 ? "no thread" : "ahead " + std::to_string(ahead));
                SCOPED_TRACE(splitFrom == 0 ? "halves" : "whole");
                DirectoryReader reader;
                setThreadStartFaultForTesting(ahead == 0);
                ASSERT_TRUE(reader.open("MAME:roms", batch, 0, ahead, splitFrom));
                setThreadStartFaultForTesting(false);
                std::vector<std::tuple<std::string, bool, bool>> got;
                while (const std::shared_ptr<const DirectoryNames> names = reader.next()) {
                    EXPECT_LE(names->entries.size(), batch);
                    const auto part = entriesOf(*names);
                    got.insert(got.end(), part.begin(), part.end());
                }
                EXPECT_EQ(got, entriesOf(*whole));
                EXPECT_EQ(reader.next(), nullptr);
            }
        }
    }
    {
        DirectoryReader dropped;
        ASSERT_TRUE(dropped.open("MAME:roms", 10, 0, 4, 0));
        EXPECT_NE(dropped.next(), nullptr);
    }
    // A small directory in one batch, without a thread.
    DirectoryReader small;
    ASSERT_TRUE(small.open("MAME:roms", 10));
    const std::shared_ptr<const DirectoryNames> all = small.next();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(entriesOf(*all), entriesOf(*whole));
    EXPECT_EQ(small.next(), nullptr);
    DirectoryReader missing;
    EXPECT_FALSE(missing.open("MAME:nothing"));
    EXPECT_EQ(missing.next(), nullptr);
}

TEST_F(FilesTest, MakesAndDeletes) {
    EXPECT_TRUE(makeDirectory("MAME:rc"));
    EXPECT_EQ(examinePath("MAME:rc"), EntryKind::Directory);
    EXPECT_FALSE(makeDirectory("MAME:rc")); // already there
    EXPECT_FALSE(makeDirectory("MAME:no/such/parent"));

    dir.write("romlists", "x");
    EXPECT_TRUE(deleteFile("MAME:romlists"));
    EXPECT_EQ(examinePath("MAME:romlists"), EntryKind::Missing);
    EXPECT_FALSE(deleteFile("MAME:romlists"));
}

TEST_F(FilesTest, ReadsWholeFilesByteForByte) {
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>(i * 7 % 256); // NULs included
    dir.write("big", bytes);
    dir.write("empty", "");

    EXPECT_EQ(readWholeFile("MAME:big"), bytes);
    EXPECT_EQ(readWholeFile("MAME:empty"), std::string());
    EXPECT_EQ(readWholeFile("MAME:missing"), std::nullopt);
    EXPECT_EQ(readWholeFile("MAME:"), std::nullopt);

    // /proc files claim a size of 0 yet have content.
    const std::optional<std::string> status = readWholeFile("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Pid:"), std::string::npos);
}

TEST_F(FilesTest, ReplaceCreatesANewFileWithTheUsualModeAndLeavesTheUmaskAlone) {
    umasksSet.clear();
    watchUmask = true;
    EXPECT_EQ(replaceFileAtomically("MAME:romlists", "a\nb\n"), WriteResult::Ok);
    watchUmask = false;
    EXPECT_EQ(umasksSet, std::vector<mode_t>{});
    EXPECT_EQ(readWholeFile("MAME:romlists"), "a\nb\n");
    EXPECT_EQ(modeOf(dir / "romlists"), 0666u & ~maskAtStart);
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"romlists"});
}

TEST_F(FilesTest, ReplaceKeepsTheModeOfTheOldFile) {
    dir.write("xmamerc", "old contents that are longer than the new ones");
    ::chmod((dir / "xmamerc").c_str(), 0600);
    EXPECT_EQ(replaceFileAtomically("MAME:xmamerc", "new"), WriteResult::Ok);
    EXPECT_EQ(readWholeFile("MAME:xmamerc"), "new");
    EXPECT_EQ(modeOf(dir / "xmamerc"), 0600u);
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"xmamerc"});
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string old = "frameskip 2\nfullscreen 1\n";
    const std::string replacement(100000, 'n');
    for (const std::size_t failAfter : {std::size_t{0}, std::size_t{1}, std::size_t{65536}}) {
        SCOPED_TRACE(failAfter);
        dir.write("xmamerc", old);
        setWriteFaultForTesting(failAfter);
        EXPECT_EQ(replaceFileAtomically("MAME:xmamerc", replacement), WriteResult::WriteFailed);
        clearWriteFaultForTesting();
        EXPECT_EQ(readWholeFile("MAME:xmamerc"), old);
        EXPECT_EQ(namesInDir(), std::vector<std::string>{"xmamerc"});
    }
    // A failure where nothing was there before creates nothing.
    setWriteFaultForTesting(3);
    EXPECT_EQ(replaceFileAtomically("MAME:romlists", "abcdef"), WriteResult::WriteFailed);
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"xmamerc"});
}

TEST_F(FilesTest, ReplaceFailures) {
    EXPECT_EQ(replaceFileAtomically("MAME:rc/pacman.rc", "x"), WriteResult::CannotCreate);
    EXPECT_EQ(replaceFileAtomically("NOASSIGN:romlists", "x"), WriteResult::CannotCreate);
}

// What a save may replace, by the kind of its target and by who saves.
// Each case starts from a fresh MAME: with xmamerc (or what stands in its
// place) and a directory "other" for link targets. The whole tree is
// compared before and after: a refused save leaves every byte, mode and
// link as it was, a save changes just the one file, and no case leaves a
// temporary file behind.
TEST_F(FilesTest, ReplaceOnlyRegularFilesTheUserMayWrite) {
    enum class Who { Us, OrdinaryUser };
    using Stage = std::function<void(const TempDir&)>;
    struct Case {
        const char* what;
        Who who;
        Stage stage;
        WriteResult expected;
        const char* written = nullptr; // the file then holding the new bytes
        std::optional<std::size_t> diskFullAfter = std::nullopt;
    };
    const bool root = ::geteuid() == 0;
    const auto file = [](const TempDir& d, const char* name, mode_t mode) {
        d.write(name, "old\n");
        ASSERT_EQ(::chmod((d / name).c_str(), mode), 0);
    };
    const auto linkTo = [](std::string target) {
        return [target](const TempDir& d) {
            ASSERT_EQ(::symlink(target.c_str(), (d / "xmamerc").c_str()), 0);
        };
    };
    // A directory the ordinary user may not write to, holding a file the
    // user may write: root's directory, or one we shut for ourselves.
    const Stage protectedDirectory = [root, file](const TempDir& d) {
        file(d, "xmamerc", 0666);
        ::chmod(d.path().c_str(), root ? 0755 : 0555);
    };
    const Case cases[] = {
        {"regular file", Who::Us, [file](const TempDir& d) { file(d, "xmamerc", 0640); },
         WriteResult::Ok, "xmamerc"},
        {"link to a file", Who::Us,
         [file](const TempDir& d) {
             file(d, "other/xmamerc", 0644);
             ASSERT_EQ(::symlink("other/xmamerc", (d / "xmamerc").c_str()), 0);
         },
         WriteResult::Ok, "other/xmamerc"},
        {"link to a link to a file", Who::Us,
         [file](const TempDir& d) {
             file(d, "other/xmamerc", 0644);
             ASSERT_EQ(::symlink("xmamerc", (d / "other/link").c_str()), 0);
             ASSERT_EQ(::symlink((d / "other/link").c_str(), (d / "xmamerc").c_str()), 0);
         },
         WriteResult::Ok, "other/xmamerc"},
        // Root gets a null device node of its own; anybody else links to
        // /dev/null itself, which they could not replace anyway.
        {"link to a device", Who::Us,
         [root](const TempDir& d) {
             const std::string device = root ? d / "other/null" : "/dev/null";
             if (root) {
                 ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             }
             ASSERT_EQ(::symlink(device.c_str(), (d / "xmamerc").c_str()), 0);
         },
         WriteResult::CannotCreate},
        {"link to a directory", Who::Us, linkTo("other"), WriteResult::CannotCreate},
        {"dangling link", Who::Us, linkTo("other/xmamerc"), WriteResult::Ok, "other/xmamerc"},
        {"dangling link into no directory", Who::Us, linkTo("none/xmamerc"),
         WriteResult::CannotCreate},
        {"loop of links", Who::Us, linkTo("xmamerc"), WriteResult::CannotCreate},
        {"directory", Who::Us,
         [](const TempDir& d) { ASSERT_EQ(::mkdir((d / "xmamerc").c_str(), 0777), 0); },
         WriteResult::CannotCreate},
        {"mode 0444", Who::Us, [file](const TempDir& d) { file(d, "xmamerc", 0444); },
         WriteResult::CannotCreate},
        {"mode 0444 as an ordinary user", Who::OrdinaryUser,
         [file](const TempDir& d) {
             file(d, "xmamerc", 0444);
             giveToOrdinaryUser(d.path());
             giveToOrdinaryUser(d / "xmamerc");
         },
         WriteResult::CannotCreate},
        // The directory would allow the rename; the file's owner does not.
        {"mode 0644 of another user as an ordinary user", Who::OrdinaryUser,
         [root, file](const TempDir& d) {
             file(d, "xmamerc", root ? 0644 : 0044);
             giveToOrdinaryUser(d.path());
         },
         WriteResult::CannotCreate},
        {"mode 0666 in a root-owned directory as an ordinary user", Who::OrdinaryUser,
         protectedDirectory, WriteResult::Ok, "xmamerc"},
        // Written in place, so a failure is reported and leaves what got out.
        {"mode 0666 in a root-owned directory, disk full", Who::OrdinaryUser, protectedDirectory,
         WriteResult::WriteFailed, "xmamerc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir mame;
        setAssign("MAME", mame.path());
        ::chmod(mame.path().c_str(), 0755);
        ASSERT_EQ(::mkdir((mame / "other").c_str(), 0777), 0);
        ::chmod((mame / "other").c_str(), 0777);
        c.stage(mame);

        std::map<std::string, TreeEntry> expected = treeOf(mame.path());
        if (c.written) {
            TreeEntry& entry = expected[c.written];
            const std::string bytes = "new\n";
            entry = {'f', entry.kind == 'f' ? entry.mode : 0666u & ~maskAtStart,
                     bytes.substr(0, c.diskFullAfter.value_or(bytes.size()))};
        }

        if (c.diskFullAfter)
            setWriteFaultForTesting(*c.diskFullAfter);
        const auto save = [] {
            return static_cast<int>(replaceFileAtomically("MAME:xmamerc", "new\n"));
        };
        const std::optional<int> result =
            c.who == Who::OrdinaryUser && root ? asOrdinaryUser(save) : save();
        clearWriteFaultForTesting();
        ::chmod(mame.path().c_str(), 0755);
        if (!result) {
            std::cout << "[  SKIPPED ] " << c.what << ": cannot become an ordinary user\n";
            continue;
        }
        EXPECT_EQ(*result, static_cast<int>(c.expected));
        EXPECT_EQ(treeOf(mame.path()), expected);
    }
}

// Leftovers of killed saves go at the next save of the same file: only
// regular files of its own temporary pattern, older than this run.
TEST_F(FilesTest, ReplaceRemovesStaleTemporariesOfTheSameFile) {
    dir.write("victim", "keep\n");
    const std::vector<std::string> stale = {".xmamerc.AbC123", ".xmamerc.zz9999"};
    const std::vector<std::string> kept = {
        ".romlists.AbC123", // another file's
        "xmamerc.AbC123",   // not hidden: not ours
        ".xmamerc.AbC12",   // too short
        ".xmamerc.AbC-23",  // not mkostemp's letters
        ".xmamerc.Fresh1",  // newer than this run: maybe a save in progress
        ".xmamerc.Linked",  // a link under our pattern, and its target
        "victim",
    };
    for (const std::string& name : stale)
        dir.write(name, "stale");
    for (const std::string& name : kept)
        if (name != ".xmamerc.Linked" && name != "victim")
            dir.write(name, "other");
    ASSERT_EQ(::symlink("victim", (dir / ".xmamerc.Linked").c_str()), 0);
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const std::string& name : kept)
        if (name != ".xmamerc.Fresh1")
            ::utimensat(AT_FDCWD, (dir / name).c_str(), old, AT_SYMLINK_NOFOLLOW);
    for (const std::string& name : stale)
        ::utimensat(AT_FDCWD, (dir / name).c_str(), old, 0);

    EXPECT_EQ(replaceFileAtomically("MAME:xmamerc", "new\n"), WriteResult::Ok);
    std::vector<std::string> expected = kept;
    expected.push_back("xmamerc");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesInDir(), expected);
    EXPECT_EQ(readWholeFile("MAME:victim"), "keep\n");
}

TEST_F(FilesTest, ReplaceByRelativeHostPath) {
    const std::string here = std::filesystem::current_path();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const WriteResult result = replaceFileAtomically("plain", "in the current directory");
    ASSERT_EQ(::chdir(here.c_str()), 0);
    EXPECT_EQ(result, WriteResult::Ok);
    EXPECT_EQ(readWholeFile(dir / "plain"), "in the current directory");
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"plain"});
}

} // namespace
