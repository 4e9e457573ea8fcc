// The installed MAME: finding the program, Joylark's data directory, the
// ini line format, MAME's path expansion and the -showconfig report.
#include "host/installed_mame.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "common/temp_dir.h"
#include "host/thread_start.h"

namespace {

EnvironmentLookup environmentOf(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

class InstalledMameTest : public ::testing::Test {
  protected:
    std::string program(std::string_view name, std::string_view body, mode_t mode = 0755) {
        dir.write(name, "#!/bin/sh\n" + std::string(body));
        ::chmod((dir / name).c_str(), mode);
        return dir / name;
    }
    TempDir dir;
};

TEST_F(InstalledMameTest, ProgramOnPathAndNamedPrograms) {
    ::mkdir((dir / "a").c_str(), 0755);
    ::mkdir((dir / "b").c_str(), 0755);
    ::mkdir((dir / "b/mame").c_str(), 0755); // a directory of that name is no program
    program("a/mame", "exit 0\n", 0644);     // nor is a file that cannot run
    program("c-mame", "exit 0\n");
    const std::string found = program("games-mame", "exit 0\n");
    ::mkdir((dir / "games").c_str(), 0755);
    ::rename(found.c_str(), (dir / "games/mame").c_str());
    const std::string path = dir / "a" + "::" + dir / "b" + ":" + dir / "games" + "/:";

    EXPECT_EQ(findProgram("mame", path), dir / "games/mame");
    EXPECT_EQ(findProgram("mame", dir / "a"), std::nullopt);
    EXPECT_EQ(findProgram("mame", ""), std::nullopt);
    EXPECT_EQ(findProgram(dir / "c-mame", ""), dir / "c-mame");
    EXPECT_EQ(findProgram(dir / "a/mame", path), std::nullopt);

    // --mame wins over JOYLARK_MAME, which wins over PATH; a name without a
    // slash is looked up on PATH; a named program that is missing is an
    // answer of its own, not a reason to take another.
    const std::string other = dir / "c-mame";
    EXPECT_EQ(chooseMameProgram(other, "/nowhere/mame", path), other);
    EXPECT_EQ(chooseMameProgram(std::nullopt, other.c_str(), path), other);
    EXPECT_EQ(chooseMameProgram(std::nullopt, "", path), dir / "games/mame");
    EXPECT_EQ(chooseMameProgram(std::nullopt, nullptr, path), dir / "games/mame");
    EXPECT_EQ(chooseMameProgram(std::string("mame"), nullptr, path), dir / "games/mame");
    EXPECT_EQ(chooseMameProgram(std::string("/nowhere/mame"), nullptr, path), std::nullopt);
    EXPECT_EQ(chooseMameProgram(std::nullopt, "/nowhere/mame", path), std::nullopt);
    EXPECT_EQ(chooseMameProgram(std::nullopt, nullptr, dir / "a"), std::nullopt);
}

TEST(JoylarkDataDirectory, XdgDataHomeOrTheDefault) {
    EXPECT_EQ(joylarkDataDirectory(environmentOf({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}})),
              "/x/data/joylark");
    EXPECT_EQ(joylarkDataDirectory(environmentOf({{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}})),
              "/h/.local/share/joylark");
    EXPECT_EQ(joylarkDataDirectory(environmentOf({{"XDG_DATA_HOME", ""}, {"HOME", "/h"}})),
              "/h/.local/share/joylark");
    // With no HOME either, the password database names the home directory.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(joylarkDataDirectory(environmentOf({})),
              std::string(user->pw_dir) + "/.local/share/joylark");
    EXPECT_EQ(joylarkDataDirectory(environmentOf({{"HOME", "relative"}})), "");
}

TEST(MameIniLine, AsMameReadsIt) {
    struct Case {
        const char* line;
        const char* key; // nullptr: no option on this line
        const char* value;
    };
    const Case cases[] = {
        {"samplerate                48000", "samplerate", "48000"},
        {"  samplerate\t11025  ", "samplerate", "11025"},
        {"samplerate 11025\r", "samplerate", "11025"},
        {"snapname  a b   # c", "snapname", "a b"},
        {"snapname a#b", "snapname", "a"},
        {"snapname \"a # b\"", "snapname", "a # b"},
        {"rompath \"$HOME/r 1\"", "rompath", "$HOME/r 1"},
        {"snapname \"a \"b\" c\"", "snapname", "a \"b\" c"},
        {"snapname a\"b", "snapname", "a\"b"},
        {"snapname \"\"", "snapname", ""},
        {"samplerate 8000 9000", "samplerate", "8000 9000"},
        {"state                     ", nullptr, nullptr},
        {"samplerate", nullptr, nullptr},
        {"#samplerate 8000", nullptr, nullptr},
        {"   # CORE SOUND OPTIONS", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"\r", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<MameIniLine> line = splitMameIniLine(c.line);
        if (c.key == nullptr) {
            EXPECT_FALSE(line.has_value());
            continue;
        }
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->key, c.key);
        EXPECT_EQ(line->value, c.value);
    }
}

TEST(MameConfigReport, LastLineOfANameWinsAndCaseCounts) {
    const MameConfig config = parseMameConfig("\xEF\xBB\xBF#\n# CORE SEARCH PATH OPTIONS\n#\n"
                                              "rompath                   $HOME/mame/roms;roms\r\n"
                                              "samplerate 11025\nsamplerate 22050\n"
                                              "SampleRate 8000\nstate                     \n"
                                              "snapname                  \"%g %i\"");
    ASSERT_NE(mameOption(config, "rompath"), nullptr);
    EXPECT_EQ(*mameOption(config, "rompath"), "$HOME/mame/roms;roms");
    EXPECT_EQ(*mameOption(config, "samplerate"), "22050");
    EXPECT_EQ(*mameOption(config, "SampleRate"), "8000");
    EXPECT_EQ(*mameOption(config, "snapname"), "%g %i");
    EXPECT_EQ(mameOption(config, "state"), nullptr);
    EXPECT_EQ(mameOption(config, "#"), nullptr);
}

TEST(MamePaths, ExpandedAsMameExpandsThem) {
    const EnvironmentLookup environment =
        environmentOf({{"HOME", "/home/u"}, {"GAMES", "/srv/games"}, {"EMPTY", ""}});
    const std::pair<const char*, const char*> cases[] = {
        {"$HOME/mame/roms", "/home/u/mame/roms"},
        {"${HOME}/mame/roms", "/home/u/mame/roms"},
        {"~/mame/roms", "/home/u/mame/roms"},
        {"~", "/home/u"},
        {"~x/roms", "~x/roms"},
        {"/a/~/b", "/a/~/b"},
        {"$GAMES/roms-$HOME", "/srv/games/roms-/home/u"},
        {"$GAMES.d", "/srv/games.d"},
        {"$UNSET/roms", "/roms"},
        {"${UNSET}/roms", "/roms"},
        {"$EMPTY/roms", "/roms"},
        {"/a$/b", "/a$/b"},
        {"${HOME/roms", "${HOME/roms"},
        {"/usr/share/games/mame/roms", "/usr/share/games/mame/roms"},
    };
    for (const auto& [entry, expanded] : cases)
        EXPECT_EQ(expandMamePath(entry, environment), expanded) << entry;

    // A search path: split at ';', in order, relative entries in MAME's
    // working directory, and so is an empty entry (MAME 0.251 reads
    // pong.ini from its working directory with inipath ";/x", "/x;;/y" and
    // "", not with "/x;").
    EXPECT_EQ(mameDirectories("$HOME/mame/roms;;roms;/usr/share/games/mame/roms/;.", "/work/dir",
                              environment),
              (std::vector<std::string>{"/home/u/mame/roms", "/work/dir", "/work/dir/roms",
                                        "/usr/share/games/mame/roms", "/work/dir"}));
    EXPECT_EQ(mameDirectories("", "/w", environment), std::vector<std::string>{"/w"});
    EXPECT_EQ(mameDirectories(";/x;", "/w", environment), (std::vector<std::string>{"/w", "/x"}));
}

// A stand-in mame: prints a report on standard output and a message on
// standard error, in the working directory it was given.
TEST_F(InstalledMameTest, ShowConfigRunInTheWorkingDirectory) {
    ::mkdir((dir / "home").c_str(), 0755);
    const std::string mame =
        program("mame", "echo \"$@\" > args\necho 'rompath  roms'\necho \"homepath $PWD\"\n"
                        "echo 'a warning' >&2\n");
    std::string messages;
    const std::optional<MameConfig> config = readMameConfig(
        mame, dir / "home", [&messages](std::string_view bytes) { messages.append(bytes); });
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(*mameOption(*config, "rompath"), "roms");
    EXPECT_EQ(*mameOption(*config, "homepath"), dir / "home");
    EXPECT_EQ(messages, "a warning\n");
    // Read ahead, on a thread or, without one, when asked for.
    for (const bool threadRefused : {false, true}) {
        SCOPED_TRACE(threadRefused ? "no thread" : "a thread");
        setThreadStartFaultForTesting(threadRefused);
        std::future<MameReport> pending = startReadingMameConfig(mame, dir / "home");
        setThreadStartFaultForTesting(false);
        const MameReport report = pending.get();
        ASSERT_TRUE(report.config.has_value());
        EXPECT_EQ(report.config->options, config->options);
        EXPECT_EQ(report.messages, "a warning\n");
    }

    // What counts as no report: a failure, a signal, nothing printed, a
    // program that cannot run.
    for (const char* body : {"echo 'rompath roms'\nexit 1\n", "kill -KILL $$\n", "exit 0\n",
                             "echo '# only a comment'\n"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(readMameConfig(program("bad", body), dir.path(), {}).has_value());
    }
    EXPECT_FALSE(readMameConfig(dir / "missing", dir.path(), {}).has_value());
}

} // namespace
