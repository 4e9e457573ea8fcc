// The facts job against a stand-in MAME that prints the fixture listing
// and records each call: one call for the sets it lacks, none when the
// cache holds them, the sets found later asked alone, no cache from a
// listing that failed, and a MAME that hangs or writes without end
// stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/facts_cache.h"
#include "common/listxml_fixture.h"
#include "startup/facts_job.h"

namespace {

class FactsJobTest : public CatalogueTest {
  protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        writeFile(root / "listing.xml", listXmlFixture);
        // Prints the fixture's machines that were named (all without names),
        // as MAME does, devices after; exits as told by root/exit.
        program = root / "stand-in-mame";
        writeFile(
            program,
            "#!/bin/sh\n"
            "echo \"$*\" >> '" +
                (root / "calls").string() +
                "'\n"
                "shift\n"
                "awk -v names=\" $* \" '\n"
                "  /^\\t<machine / { n = $0; sub(/.*name=\"/, \"\", n); sub(/\".*/, \"\", n);\n"
                "    keep = names == \"  \" || index(names, \" \" n \" \") > 0 }\n"
                "  !/^\\t/ || keep' '" +
                (root / "listing.xml").string() +
                "'\n"
                "if [ -f '" +
                (root / "then").string() + "' ]; then . '" + (root / "then").string() +
                "'; fi\n"
                "exit $(cat '" +
                (root / "exit").string() + "' 2>/dev/null || echo 0)\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        input.program = program.string();
        input.workingDirectory = root.string();
        input.cachePath = (root / "cache" / "facts").string();
    }

    std::vector<std::string> calls() {
        std::vector<std::string> lines;
        std::istringstream in(readFile(root / "calls"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    struct Outcome {
        std::vector<std::string> names; // of the final table, "-" before an unlisted one
        int tables = 0;
        std::vector<std::string> warnings;
    };
    Outcome run() {
        Outcome out;
        FactsJobCallbacks callbacks;
        callbacks.facts = [&](std::shared_ptr<const FactsTable> table, bool final) {
            ++out.tables;
            if (!final)
                return;
            for (const MachineFacts& m : table->machines)
                out.names.push_back((m.has(FactInListing) ? "" : "-") +
                                    std::string(table->nameOf(m)));
        };
        callbacks.warning = [&](const std::string& message) { out.warnings.push_back(message); };
        FactsJobControl control;
        runFactsJob(input, callbacks, control);
        return out;
    }

    std::filesystem::path program;
    FactsJobInput input;
};

TEST_F(FactsJobTest, AsksOnceForTheSetsItLacksAndThenNotAgain) {
    input.names = {"pacman", "z80", "nosuch", "-help", "kinst", "pacman"};
    input.inCatalogue = [](std::string_view name) { return name != "nosuch"; };
    input.catalogueSize = 45000;
    Outcome first = run();
    EXPECT_EQ(calls(), std::vector<std::string>{"-listxml pacman z80 kinst"});
    EXPECT_EQ(first.names,
              (std::vector<std::string>{"-nosuch", "--help", "pacman", "kinst", "z80"}));

    Outcome second = run();
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(second.tables, 1);
    EXPECT_EQ(second.names, first.names);

    // A set found later is asked for alone; the rest comes from the cache.
    input.names.push_back("galaga");
    Outcome third = run();
    EXPECT_EQ(calls().back(), "-listxml galaga");
    EXPECT_EQ(third.tables, 2);
    first.names.push_back("galaga");
    EXPECT_EQ(third.names, first.names);
}

TEST_F(FactsJobTest, AsksForTheWholeListingPastAQuarterOfTheCatalogue) {
    input.names = {"pacman", "galaga", "18w"};
    input.catalogueSize = 11;
    EXPECT_EQ(run().names, (std::vector<std::string>{"pacman", "galaga", "18w"}));
    EXPECT_EQ(calls(), std::vector<std::string>{"-listxml"});
}

TEST_F(FactsJobTest, AFailedListingGivesWhatItReadAndWritesNoCache) {
    input.names = {"pacman", "galaga", "neverlisted"};
    writeFile(root / "exit", "3");
    EXPECT_EQ(run().names, (std::vector<std::string>{"pacman", "galaga"}));
    EXPECT_FALSE(std::filesystem::exists(input.cachePath));

    // A cut listing, with status 0.
    std::string cut(listXmlFixture.substr(0, listXmlFixture.find("<machine name=\"galaga\"")));
    writeFile(root / "listing.xml", cut);
    writeFile(root / "exit", "0");
    EXPECT_EQ(run().names, (std::vector<std::string>{"pacman"}));
    EXPECT_FALSE(std::filesystem::exists(input.cachePath));
    EXPECT_EQ(calls().size(), 2u);

    // Whole again: the names it does not list are known as such, cached.
    writeFile(root / "listing.xml", listXmlFixture);
    EXPECT_EQ(run().names, (std::vector<std::string>{"pacman", "galaga", "-neverlisted"}));
    EXPECT_TRUE(std::filesystem::exists(input.cachePath));
}

TEST_F(FactsJobTest, ACacheThatCannotBeWrittenIsSaidOnceAndTheFactsStillCome) {
    input.names = {"pacman"};
    writeFile(root / "blocker", "");
    input.cachePath = (root / "blocker" / "facts").string();
    std::vector<std::string> warnings;
    FactsJobCallbacks callbacks;
    std::size_t machines = 0;
    callbacks.facts = [&](std::shared_ptr<const FactsTable> table, bool) {
        machines = table->machines.size();
    };
    callbacks.warning = [&](const std::string& message) { warnings.push_back(message); };
    FactsJobControl control;
    runFactsJob(input, callbacks, control);
    EXPECT_EQ(machines, 1u);
    EXPECT_EQ(warnings,
              std::vector<std::string>{"could not write the game facts cache " + input.cachePath});
}

TEST_F(FactsJobTest, AMameThatHangsOrWritesWithoutEndIsStoppedWithWhatItListed) {
    struct Case {
        const char* what;
        const char* then; // what the stand-in does after the listing so far
        ChildBounds bounds;
        const char* warning;
    };
    const Case cases[] = {
        {"hangs", "exec sleep 100", {0, 300, 0}, "wrote nothing for 300 ms"},
        {"writes without end", "yes '<!-- more -->'", {0, 0, 1 << 20}, "wrote more than 1 MB"},
        {"runs on",
         "while :; do echo '<!-- more -->'; sleep 0.05; done",
         {600, 0, 0},
         "ran for 600 ms"},
    };
    input.names = {"pacman", "galaga"};
    writeFile(root / "listing.xml",
              listXmlFixture.substr(0, listXmlFixture.find("<machine name=\"galaga\"")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(root / "then", c.then);
        input.bounds = c.bounds;
        const auto start = std::chrono::steady_clock::now();
        const Outcome out = run();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(out.names, std::vector<std::string>{"pacman"});
        EXPECT_FALSE(std::filesystem::exists(input.cachePath));
        ASSERT_EQ(out.warnings.size(), 1u);
        EXPECT_EQ(out.warnings[0], input.program + " -listxml was stopped: it " + c.warning +
                                       "; the game facts read until then are kept");
    }
}

TEST_F(FactsJobTest, ACancelOrQuitStopsMameAtOnceAndHandsOverNothing) {
    input.names = {"pacman", "galaga"};
    writeFile(root / "then", "exec sleep 100");
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "cancelled");
        FactsJobControl control;
        int tables = 0;
        FactsJobCallbacks callbacks;
        callbacks.progress = [&](std::size_t, std::size_t) {
            if (quit)
                requestQuit(false);
            else
                cancelFactsJob(control);
        };
        callbacks.facts = [&](std::shared_ptr<const FactsTable>, bool) { ++tables; };
        const auto start = std::chrono::steady_clock::now();
        runFactsJob(input, callbacks, control);
        resetQuitForTesting();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(tables, 0);
        EXPECT_FALSE(std::filesystem::exists(input.cachePath));
    }
}

// The ROMs scanned again while the job runs: a call for names is stopped
// (what it read is kept) and the new sets it lacks are asked; a call for
// the whole listing runs on, and the new sets it did not keep are asked
// after it; a job that has ended takes no more names.
TEST_F(FactsJobTest, FollowsTheSetsOfAScanMadeAgain) {
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
        std::size_t catalogueSize;
        std::vector<std::string> calls, names;
    };
    const Case cases[] = {
        {"names",
         {"pacman", "puckman"},
         {"pacman", "galaga"},
         45000,
         {"-listxml pacman puckman", "-listxml galaga"},
         {"puckman", "pacman", "galaga"}},
        {"whole",
         {"pacman", "galaga", "18w"},
         {"pacman", "kinst"},
         11,
         {"-listxml", "-listxml kinst"},
         {"pacman", "galaga", "18w", "kinst"}},
    };
    // The first call goes on writing until it is stopped; the others end.
    writeFile(root / "then", "[ $(wc -l < '" + (root / "calls").string() +
                                 "') -gt 1 ] || [ $# -eq 0 ] || "
                                 "while :; do echo '<!-- more -->'; sleep 0.05; done");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(root / "calls");
        std::filesystem::remove(input.cachePath);
        input.names = c.before;
        input.catalogueSize = c.catalogueSize;
        input.bounds = {5000, 0, 0}; // a job that does not follow ends here
        FactsJobControl control;
        bool followed = false;
        std::vector<std::string> names;
        FactsJobCallbacks callbacks;
        // Once the first call has read a machine.
        callbacks.progress = [&](std::size_t done, std::size_t) {
            if (!followed && (done > 0 || c.catalogueSize < 45000))
                followed = followSets(control, c.after);
        };
        callbacks.facts = [&](std::shared_ptr<const FactsTable> table, bool final) {
            if (final)
                for (const MachineFacts& m : table->machines)
                    names.emplace_back(table->nameOf(m));
        };
        runFactsJob(input, callbacks, control);
        EXPECT_TRUE(followed);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(std::filesystem::exists(input.cachePath));
        EXPECT_FALSE(followSets(control, c.after));
    }
}

TEST(FactsJobArguments, NeverPassAnOptionAsASetName) {
    EXPECT_EQ(listXmlArguments("mame", {"pacman", "-rompath", "", "galaga"}, false),
              (std::vector<std::string>{"mame", "-listxml", "pacman", "galaga"}));
    EXPECT_EQ(listXmlArguments("mame", {"pacman"}, true),
              (std::vector<std::string>{"mame", "-listxml"}));
}

} // namespace
