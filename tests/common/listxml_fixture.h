// A small machine listing as MAME 0.251 prints it (mame -listxml), cut down
// from its real entries to the elements the facts come from plus a few it
// passes over: a parent with two clones, a device, a BIOS, a mechanical
// game, vertical and horizontal screens, a trackball game and one that
// needs a disk image.
#pragma once

#include <string_view>

// Holds the listing as one string constant, without reading a file. The xml delimiter is needed
// because the build attribute contains a parenthesis followed by a quote, which would end a plain
// raw string. The text starts right after the opening parenthesis, since an XML declaration must
// come first. Some entries are deliberately uneven: sfiii and marble refer to sets that have no
// entry here, 18w has no display, and the two devices have only a description. Orientation has to
// come from rotate, not from the sizes: galaga is 288 by 224 with rotate 90, mpatrol 240 by 252
// with rotate 0.
inline constexpr std::string_view listXmlFixture = R"xml(<?xml version="1.0"?>
<!DOCTYPE mame [
<!ELEMENT mame (machine+)>
	<!ATTLIST mame build CDATA #IMPLIED>
	<!ELEMENT machine (description, year?, manufacturer?, rom*, disk*, display*, input?, driver?)>
		<!ATTLIST machine name CDATA #REQUIRED>
		<!ATTLIST machine runnable (yes|no) "yes">
]>

<mame build="0.251 (unknown)" debug="no" mameconfig="10">
	<machine name="puckman" sourcefile="pacman/pacman.cpp">
		<description>Puck Man (Japan set 1)</description>
		<year>1980</year>
		<manufacturer>Namco</manufacturer>
		<rom name="pm1_prg1.6e" size="2048" crc="f36e88ab" sha1="813cecf44bf5464b1aed64b36f5047e4c79ba176" region="maincpu" offset="0"/>
		<device_ref name="z80"/>
		<display tag="screen" type="raster" rotate="90" width="288" height="224" refresh="60.606061" />
		<input players="2" coins="2">
			<control type="joy" player="1" ways="4"/>
			<control type="joy" player="2" ways="4"/>
		</input>
		<dipswitch name="Lives" tag="DSW1" mask="12">
			<dipvalue name="1" value="0"/>
		</dipswitch>
		<driver status="good" emulation="good" savestate="supported"/>
	</machine>
	<machine name="pacman" sourcefile="pacman/pacman.cpp" cloneof="puckman" romof="puckman">
		<description>Pac-Man (Midway)</description>
		<year>1980</year>
		<manufacturer>Namco (Midway license)</manufacturer>
		<display tag="screen" type="raster" rotate="90" width="288" height="224" refresh="60.606061" />
		<input players="2" coins="2">
			<control type="joy" player="1" ways="4"/>
		</input>
		<driver status="good" emulation="good" savestate="supported"/>
	</machine>
	<machine name="pacmanf" sourcefile="pacman/pacman.cpp" cloneof="puckman" romof="puckman">
		<description>Pac-Man (Midway, speedup hack)</description>
		<year>1980</year>
		<manufacturer>hack</manufacturer>
		<display tag="screen" type="raster" rotate="90" width="288" height="224" refresh="60.606061" />
		<input players="2" coins="2">
			<control type="joy" player="1" ways="4"/>
		</input>
		<driver status="imperfect" emulation="good" savestate="supported"/>
	</machine>
	<machine name="galaga" sourcefile="namco/galaga.cpp">
		<description>Galaga (Namco rev. B)</description>
		<year>1981</year>
		<manufacturer>Namco</manufacturer>
		<display tag="screen" type="raster" rotate="90" width="288" height="224" refresh="60.606061" />
		<input players="2" coins="2">
			<control type="joy" player="1" buttons="1" ways="2"/>
		</input>
		<driver status="good" emulation="good" savestate="supported"/>
	</machine>
	<machine name="neogeo" sourcefile="neogeo/neogeo.cpp" isbios="yes">
		<description>Neo-Geo MV-6F</description>
		<year>1990</year>
		<manufacturer>SNK</manufacturer>
		<display tag="screen" type="raster" rotate="0" width="320" height="224" refresh="59.185606" />
		<input players="2" coins="4" service="yes">
			<control type="joy" player="1" buttons="4" ways="8"/>
		</input>
		<driver status="good" emulation="good" savestate="supported"/>
		<device type="cartridge" tag="cslot1" interface="neo_cart">
			<instance name="cartridge1" briefname="cart1"/>
		</device>
	</machine>
	<machine name="mpatrol" sourcefile="irem/m52.cpp">
		<description>Moon Patrol</description>
		<year>1982</year>
		<manufacturer>Irem</manufacturer>
		<display tag="screen" type="raster" rotate="0" width="240" height="252" refresh="56.737589" />
		<input players="2" coins="2">
			<control type="joy" player="1" buttons="2" ways="2"/>
		</input>
		<driver status="good" emulation="good" savestate="supported"/>
	</machine>
	<machine name="marble" sourcefile="atari/atarisy1.cpp" romof="atarisy1">
		<description>Marble Madness (set 1)</description>
		<year>1984</year>
		<manufacturer>Atari Games</manufacturer>
		<display tag="screen" type="raster" rotate="0" width="336" height="240" refresh="59.922743" />
		<input players="2" coins="3">
			<control type="trackball" player="1" minimum="0" maximum="255" reverse="yes"/>
		</input>
		<driver status="good" emulation="good" savestate="unsupported"/>
	</machine>
	<machine name="kinst" sourcefile="rare/kinst.cpp">
		<description>Killer Instinct</description>
		<year>1994</year>
		<manufacturer>Rare (Midway license)</manufacturer>
		<disk name="kinst" sha1="81d833236e994528d1482979261401b198d1ca53" region="ata:0:hdd:image" index="0" writable="yes"/>
		<display tag="screen" type="raster" rotate="0" width="320" height="240" refresh="58.944887" />
		<input players="2" coins="4" service="yes" tilt="yes">
			<control type="joy" player="1" buttons="6" ways="8"/>
		</input>
		<driver status="good" emulation="good" savestate="supported"/>
	</machine>
	<machine name="18w" sourcefile="midway/mw18w.cpp" ismechanical="yes">
		<description>18 Wheeler (set 1)</description>
		<year>1979</year>
		<manufacturer>Midway</manufacturer>
		<input players="1" coins="1">
			<control type="pedal" player="1" buttons="1"/>
		</input>
		<driver status="preliminary" emulation="preliminary" savestate="supported"/>
	</machine>
	<machine name="sfiii" sourcefile="capcom/cps3.cpp" cloneof="sfiii3" romof="sfiii3">
		<description>Street Fighter III: New Generation (Europe 970204)</description>
		<year>1997</year>
		<manufacturer>Capcom</manufacturer>
		<display tag="screen" type="raster" rotate="0" width="384" height="224" refresh="59.599491" />
		<input players="2" coins="2">
			<control type="joy" player="1" buttons="6" ways="8"/>
		</input>
		<driver status="imperfect" emulation="imperfect" savestate="supported"/>
	</machine>
	<machine name="z80" sourcefile="devices/cpu/z80/z80.cpp" isdevice="yes" runnable="no">
		<description>Zilog Z80</description>
	</machine>
	<machine name="ls259" sourcefile="devices/machine/74259.cpp" isdevice="yes" runnable="no">
		<description>LS259 Addressable Latch</description>
	</machine>
</mame>
)xml";
