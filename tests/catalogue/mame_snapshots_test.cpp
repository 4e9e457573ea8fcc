// The screenshot of a set among the installed MAME's snapshots.
#include <gtest/gtest.h>

#include <chrono>

#include "catalogue/mame_snapshots.h"
#include "catalogue_fixture.h"

namespace {

namespace fs = std::filesystem;

class MameSnapshots : public CatalogueTest {};

TEST_F(MameSnapshots, AsSnapnameNamesThem) {
    const fs::path snap = root / "snap";
    const fs::path other = root / "snap2";
    fs::create_directories(snap / "pong");
    fs::create_directories(snap / "dkong");
    fs::create_directories(other / "galaga");
    for (const char* file : {"pong/0000.png", "pong/0002.png", "pong/0010.png", "pong/9.png",
                             "pong/0011.txt", "pong/abc.png", "pong.png", "dkong/cover.png"})
        writeFile(snap / file, "");
    fs::create_directories(snap / "pong/0099.png"); // a directory, not a picture
    writeFile(other / "galaga/0001.png", "");
    writeFile(other / "galaga.png", "");
    fs::create_directories(snap / "shots");
    writeFile(snap / "pong/pong.png", "");
    writeFile(snap / "shots/pong-0001.png", "");
    writeFile(snap / "shots/pong-01.png", "");
    const std::vector<std::string> dirs = {snap.string(), other.string()};

    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"%g/%i", "pong", (snap / "pong/0010.png").string()},
        {"%g/%i", "galaga", (other / "galaga/0001.png").string()},
        {"%g/%i", "dkong", "MAME:dkong.png"}, // a directory without numbered pictures
        {"%g/%i", "sf2", "MAME:sf2.png"},
        {"%g", "pong", (snap / "pong.png").string()},
        {"%g", "galaga", (other / "galaga.png").string()},
        {"%g", "dkong", "MAME:dkong.png"},
        {"%i", "pong", "MAME:pong.png"},
        {"snap_%g", "pong", "MAME:pong.png"},
        {"%g/%g", "pong", (snap / "pong/pong.png").string()},
        {"shots/%g-%i", "pong", (snap / "shots/pong-0001.png").string()},
        {"%g/%d_%i", "pong", "MAME:pong.png"}, // a code not followed
        {"../%g", "pong", "MAME:pong.png"},
        {"", "pong", "MAME:pong.png"},
    };
    for (const auto& [snapname, set, expected] : cases)
        EXPECT_EQ(mameSnapshotPath(dirs, snapname, set), expected) << snapname << " " << set;
    EXPECT_EQ(mameSnapshotPath({}, "%g/%i", "pong"), "MAME:pong.png");

    // Beyond four digits the number still counts, not the text.
    writeFile(snap / "pong/10000.png", "");
    EXPECT_EQ(mameSnapshotPath(dirs, "%g/%i", "pong"), (snap / "pong/10000.png").string());
    // MAME numbers a new shot with the lowest number free: the newest
    // file is shown, not the highest number.
    const auto now = fs::file_time_type::clock::now();
    for (const char* file : {"pong/0000.png", "pong/0010.png", "pong/10000.png"})
        fs::last_write_time(snap / file, now - std::chrono::hours(1));
    fs::last_write_time(snap / "pong/0002.png", now);
    EXPECT_EQ(mameSnapshotPath(dirs, "%g/%i", "pong"), (snap / "pong/0002.png").string());
}

} // namespace
