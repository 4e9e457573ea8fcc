// Assigns: resolving program paths, and an unset assign failing everywhere
// as a missing file does.
#include "host/assigns.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/temp_dir.h"
#include "host/files.h"

namespace {

class AssignsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        setAssign("MAME", "");
        setAssign("PROGDIR", "");
    }
    TempDir dir;
};

TEST_F(AssignsTest, ResolvesProgramPaths) {
    setAssign("MAME", "/opt/mame");
    setAssign("PROGDIR", "/usr/share/joylark/");
    struct Case {
        const char* programPath;
        std::optional<std::string> hostPath;
    };
    const Case cases[] = {
        {"MAME:", "/opt/mame"},
        {"MAME:roms", "/opt/mame/roms"},
        {"MAME:rc/pacman.rc", "/opt/mame/rc/pacman.rc"},
        {"mame:xmamerc", "/opt/mame/xmamerc"}, // assign names ignore letter case
        {"PROGDIR:images/hide.iff", "/usr/share/joylark/images/hide.iff"},
        {"MAME:a:b", "/opt/mame/a:b"}, // only the first colon names the assign
        {"gamelist", "gamelist"},      // no colon: a host path as it stands
        {"/opt/a:b", "/opt/a:b"},      // a slash before the colon: a host path
        {"dir/x:y", "dir/x:y"},
        {"ENV:nothing", std::nullopt}, // an assign that is not set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programPath);
        EXPECT_EQ(resolvePath(c.programPath), c.hostPath);
    }
}

TEST_F(AssignsTest, SettingAndRemoving) {
    EXPECT_FALSE(assignExists("MAME"));
    setAssign("MAME", dir.path());
    EXPECT_TRUE(assignExists("MAME"));
    EXPECT_TRUE(assignExists("mame"));
    EXPECT_EQ(resolvePath("MAME:"), dir.path());
    setAssign("MAME", "");
    EXPECT_FALSE(assignExists("MAME"));
    EXPECT_EQ(resolvePath("MAME:roms"), std::nullopt);
}

// Every file operation on an unset assign fails as on a missing file,
// even though the files exist under the directory it used to name.
TEST_F(AssignsTest, UnsetAssignActsAsMissing) {
    dir.write("xmamerc", "x");
    ::mkdir((dir / "roms").c_str(), 0777);
    setAssign("MAME", dir.path());
    ASSERT_EQ(examinePath("MAME:xmamerc"), EntryKind::File);
    setAssign("MAME", "");

    EXPECT_EQ(examinePath("MAME:"), EntryKind::Missing);
    EXPECT_EQ(examinePath("MAME:roms"), EntryKind::Missing);
    EXPECT_FALSE(lockPath("MAME:roms"));
    EXPECT_FALSE(canOpenForReading("MAME:xmamerc"));
    EXPECT_EQ(readWholeFile("MAME:xmamerc"), std::nullopt);
    EXPECT_FALSE(listDirectory("MAME:roms").has_value());
    EXPECT_FALSE(makeDirectory("MAME:rc"));
    EXPECT_FALSE(deleteFile("MAME:xmamerc"));
    EXPECT_EQ(replaceFileAtomically("MAME:romlists", "new"), WriteResult::CannotCreate);
    EXPECT_TRUE(std::filesystem::exists(dir / "xmamerc"));
}

TEST_F(AssignsTest, ProgramDirectoryIsTheExecutablesWhenItHoldsImages) {
    const std::string installed = "/usr/share/joylark";
    EXPECT_EQ(programDirectoryFor(dir / "joylark", installed), installed);

    dir.write("images", "a file, not a directory");
    EXPECT_EQ(programDirectoryFor(dir / "joylark", installed), installed);

    std::filesystem::remove(dir / "images");
    ::mkdir((dir / "images").c_str(), 0777);
    EXPECT_EQ(programDirectoryFor(dir / "joylark", installed), dir.path());
}

TEST_F(AssignsTest, AnInstalledCopyFindsItsDataBesideItsBinDirectory) {
    std::filesystem::create_directories(dir / "prefix/bin");
    std::filesystem::create_directories(dir / "prefix/share/joylark/images");
    EXPECT_EQ(programDirectoryFor(dir / "prefix/bin/joylark", "/usr/share/joylark"),
              dir / "prefix/bin/../share/joylark");
}

} // namespace
