// MAME's ini layers for one system: the files, in the order mame -verbose
// (0.251) names them as it tries them, from the facts of its listing, and
// the values they leave with the file each came from.
#include "settings/mame_ini_layers.h"

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/listxml_reader.h"

namespace {

// Cut down from mame -listxml: a clone of a BIOS game, its parent and the
// BIOS, a vertical vector game, a vertical raster one, an LCD clone whose
// parent is not listed here, screens turned apart, an SVG screen before an
// LCD, and machines without a screen.
constexpr std::string_view listing = R"xml(<?xml version="1.0"?>
<mame build="0.251 (unknown)" debug="no" mameconfig="10">
	<machine name="lastsold" sourcefile="neogeo/neogeo.cpp" cloneof="lastblad" romof="lastblad">
		<description>The Last Soldier</description>
		<display tag="screen" type="raster" rotate="0" width="320" height="224" refresh="59.185606" />
	</machine>
	<machine name="lastblad" sourcefile="neogeo/neogeo.cpp" romof="neogeo">
		<description>The Last Blade</description>
		<display tag="screen" type="raster" rotate="0" width="320" height="224" refresh="59.185606" />
	</machine>
	<machine name="neogeo" sourcefile="neogeo/neogeo.cpp" isbios="yes">
		<description>Neo-Geo MV-6F</description>
		<display tag="screen" type="raster" rotate="0" width="320" height="224" refresh="59.185606" />
	</machine>
	<machine name="tempest" sourcefile="atari/tempest.cpp">
		<description>Tempest</description>
		<display type="vector" rotate="270" flipx="yes" refresh="60.000000" />
	</machine>
	<machine name="breakout" sourcefile="atari/pong.cpp">
		<description>Breakout</description>
		<display tag="screen" type="raster" rotate="90" width="896" height="252" refresh="63.450645" />
	</machine>
	<machine name="svisionp" sourcefile="svision/svision.cpp" cloneof="svision" romof="svision">
		<description>Super Vision (PAL TV Link Colored)</description>
		<display tag="screen" type="lcd" rotate="0" width="160" height="160" refresh="61.000000" />
	</machine>
	<machine name="spbactnp" sourcefile="tecmo/spbactn.cpp" cloneof="spbactn" romof="spbactn">
		<description>Super Pinball Action (US, prototype, dual screen)</description>
		<display tag="screen" type="raster" rotate="90" width="512" height="224" refresh="60.000000" />
		<display tag="extrascreen" type="raster" rotate="0" width="256" height="224" refresh="60.000000" />
	</machine>
	<machine name="spbactn" sourcefile="tecmo/spbactn.cpp">
		<description>Super Pinball Action (US)</description>
		<display tag="screen" type="raster" rotate="90" width="512" height="224" refresh="60.000000" />
	</machine>
	<machine name="renaissa" sourcefile="saitek/renaissance.cpp">
		<description>Kasparov Renaissance (set 1)</description>
		<display tag="screen" type="svg" rotate="0" width="436" height="540" refresh="60.000000" />
		<display tag="exp:screen" type="lcd" rotate="0" width="99" height="16" refresh="60.000000" />
	</machine>
	<machine name="rc2014" sourcefile="homebrew/rc2014.cpp">
		<description>RC2014 Classic</description>
	</machine>
	<machine name="rc2014bp5" sourcefile="homebrew/rc2014.cpp" cloneof="rc2014" romof="rc2014">
		<description>RC2014 Classic II</description>
	</machine>
</mame>
)xml";

// The listing's machines as sets on disk, but the one named.
struct Listed {
    GameList sets;
    GameFacts facts;
    explicit Listed(std::string_view notOnDisk = {}) {
        ListXmlReader reader;
        EXPECT_TRUE(reader.feed(listing));
        EXPECT_TRUE(reader.finish());
        auto table = std::make_shared<const FactsTable>(reader.take());
        for (const MachineFacts& m : table->machines)
            if (table->nameOf(m) != notOnDisk)
                appendGameEntry(sets, table->nameOf(m), table->nameOf(m));
        attachFacts(facts, table, sets);
    }
    std::optional<MameLayerFacts> of(std::string_view set) const {
        return mameLayerFacts(facts, findGameByName(sets, set));
    }
};

TEST(MameIniLayers, FilesInMamesOrderFromTheFacts) {
    const Listed listed;
    const struct {
        const char* set;
        std::vector<std::string> files;
        const char* leftOut;
    } cases[] = {
        {"lastsold",
         {"horizont.ini", "raster.ini", "source/neogeo.ini", "neogeo.ini", "lastblad.ini"},
         ""},
        {"lastblad", {"horizont.ini", "raster.ini", "source/neogeo.ini", "neogeo.ini"}, ""},
        {"neogeo", {"horizont.ini", "raster.ini", "source/neogeo.ini"}, ""},
        {"tempest", {"vertical.ini", "vector.ini", "source/tempest.ini"}, ""},
        {"breakout", {"vertical.ini", "raster.ini", "source/pong.ini"}, ""},
        // The parent's own parent is unknown without its facts.
        {"svisionp",
         {"horizont.ini", "lcd.ini", "source/svision.ini", "svision.ini"},
         "svision.ini's parent left out: no facts of svision"},
        // MAME runs a machine whose screens are turned apart as upright.
        {"spbactnp", {"horizont.ini", "raster.ini", "source/spbactn.ini", "spbactn.ini"}, ""},
        {"spbactn", {"vertical.ini", "raster.ini", "source/spbactn.ini"}, ""},
        {"renaissa", {"horizont.ini", "lcd.ini", "source/renaissance.ini"}, ""},
        {"rc2014bp5", {"horizont.ini", "source/rc2014.ini", "rc2014.ini"}, ""},
        {"notlisted",
         {},
         "No facts of this game from MAME's listing: only mame.ini and its own ini shown"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.set);
        const std::optional<MameLayerFacts> layer = listed.of(k.set);
        EXPECT_EQ(mameLayerFiles(layer), k.files);
        EXPECT_EQ(mameLayersLeftOut(layer, {}), k.leftOut);
    }
    // A parent that is not on disk is found in the facts by its name.
    EXPECT_EQ(mameLayerFiles(Listed("lastblad").of("lastsold")),
              (std::vector<std::string>{"horizont.ini", "raster.ini", "source/neogeo.ini",
                                        "neogeo.ini", "lastblad.ini"}));
    EXPECT_EQ(mameLayersLeftOut(listed.of("tempest"), {"arcade.ini", "console.ini"}),
              "arcade.ini, console.ini left out: MAME's listing does not tell the machine type");
    EXPECT_FALSE(mameLayerFacts(GameFacts{}, findGameByName(listed.sets, "tempest")).has_value());
}

TEST(MameIniLayers, LaterFilesWinAndNameTheirOrigin) {
    MameSettings settings = {{"frameskip", "0", "mame.ini"}, {"window", "1", "mame.ini"}};
    layMameIniOver(settings, splitMameIni("window 0\nbrightness 2\n"), "vertical.ini");
    layMameIniOver(settings, splitMameIni("frameskip 3\r\nframeskip 4\r\nsamplerate 22050"),
                   "pong.ini");
    const std::vector<std::pair<std::string, std::string>> values = {
        {"frameskip", "4"}, {"window", "0"}, {"samplerate", "22050"}};
    EXPECT_EQ(mameSettingValues(settings), values);
    EXPECT_EQ(mameSettingOrigin(settings, "frameskip"), "pong.ini");
    EXPECT_EQ(mameSettingOrigin(settings, "window"), "vertical.ini");
    EXPECT_EQ(mameSettingOrigin(settings, "samplerate"), "pong.ini");
    EXPECT_EQ(mameSettingOrigin(settings, "effect"), "");
}

} // namespace
