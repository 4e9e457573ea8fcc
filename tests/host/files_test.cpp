// Files and directories: examining, listing, reading and the atomic
// replacement of a file.
#include "host/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <tuple>

#include "host/assigns.h"
#include "host/write_faults.h"
#include "temp_dir.h"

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

TEST_F(FilesTest, ReplaceCreatesANewFileWithTheUsualMode) {
    const mode_t mask = ::umask(022);
    EXPECT_EQ(replaceFileAtomically("MAME:romlists", "a\nb\n"), WriteResult::Ok);
    ::umask(mask);
    EXPECT_EQ(readWholeFile("MAME:romlists"), "a\nb\n");
    EXPECT_EQ(modeOf(dir / "romlists"), 0644u);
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

TEST_F(FilesTest, ReplaceThroughASymbolicLinkUpdatesItsTarget) {
    ::mkdir((dir / "elsewhere").c_str(), 0777);
    dir.write("elsewhere/xmamerc", "old\n");
    ASSERT_EQ(::symlink((dir / "elsewhere/xmamerc").c_str(), (dir / "xmamerc").c_str()), 0);
    EXPECT_EQ(replaceFileAtomically("MAME:xmamerc", "new\n"), WriteResult::Ok);
    struct stat link {};
    ASSERT_EQ(::lstat((dir / "xmamerc").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(readWholeFile("MAME:elsewhere/xmamerc"), "new\n");
}

TEST_F(FilesTest, ReplaceFailures) {
    EXPECT_EQ(replaceFileAtomically("MAME:rc/pacman.rc", "x"), WriteResult::CannotCreate);
    EXPECT_EQ(replaceFileAtomically("NOASSIGN:romlists", "x"), WriteResult::CannotCreate);

    // A directory in the way: the temporary file is made, the rename fails.
    ::mkdir((dir / "romlists").c_str(), 0777);
    EXPECT_EQ(replaceFileAtomically("MAME:romlists", "x"), WriteResult::WriteFailed);
    EXPECT_EQ(examinePath("MAME:romlists"), EntryKind::Directory);
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"romlists"});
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
