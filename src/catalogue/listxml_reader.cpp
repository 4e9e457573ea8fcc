// The listing read with expat: a push parser, so that MAME's output is read
// while MAME writes it. Only the few elements that give facts reach it (the
// element filter takes the rest out); the text handler is on only inside
// <year> and <manufacturer>, since the listing is mostly markup and white
// space between elements.
#include "catalogue/listxml_reader.h"

#include <expat.h>

#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "catalogue/element_filter.h"
#include "host/name_table.h"

namespace {

// atts alternates names and values and ends with a null pointer, so the loop steps by two. The
// value belongs to expat and lasts only for the running handler, which is why callers copy what
// they keep.
const char* attribute(const XML_Char** atts, const char* name) {
    for (; atts[0] != nullptr; atts += 2)
        if (std::strcmp(atts[0], name) == 0)
            return atts[1];
    return nullptr;
}

bool isYes(const char* value) {
    return value != nullptr && std::strcmp(value, "yes") == 0;
}

// The whole text must be a decimal number: "2x", "-90" and a number too large for unsigned all
// give 0, like a missing attribute. Only a number that parses is brought down to the limit, so
// "300" with limit 255 gives 255.
unsigned numberOf(const char* value, unsigned limit) {
    if (value == nullptr)
        return 0;
    unsigned n = 0;
    const char* end = value + std::strlen(value);
    const auto [ptr, error] = std::from_chars(value, end, n);
    if (error != std::errc() || ptr != end)
        return 0;
    return n > limit ? limit : n;
}

// A missing or unknown type gives Other, never None, so None in a record means that no display
// element was seen.
ScreenType screenOf(const char* value) {
    if (value == nullptr)
        return ScreenType::Other;
    const std::string_view v(value);
    if (v == "raster")
        return ScreenType::Raster;
    if (v == "vector")
        return ScreenType::Vector;
    if (v == "lcd")
        return ScreenType::Lcd;
    if (v == "svg")
        return ScreenType::Svg;
    return ScreenType::Other;
}

enum class Collect { None, Year, Manufacturer };

// The elements the facts come from; the filter takes the others out
// before expat, which would spend most of its time on them (ROMs, DIP
// switches, device references: 94 % of MAME 0.251's listing).
bool elementWithFacts(std::string_view name) {
    // The length picks the few names worth comparing. An element that the handlers are to use must
    // be named here too, or it never reaches them; "mame" is here because onStart checks the root.
    switch (name.size()) {
    case 4:
        return name == "mame" || name == "year" || name == "disk";
    case 5:
        return name == "input";
    case 6:
        return name == "driver";
    case 7:
        return name == "machine" || name == "display" || name == "control";
    case 12:
        return name == "manufacturer";
    default:
        return false;
    }
}

} // namespace

// The handlers' shared state. onStart and onEnd follow the nesting through depth, fill machine and
// the text buffers, and endMachine moves them into table. The strings are reused from one machine
// to the next, so startMachine has to reset what endMachine will read.
struct ListXmlReader::State {
    std::function<bool(std::string_view)> wanted;
    XML_Parser parser = nullptr;
    ElementFilter filter{&elementWithFacts};
    std::string filtered; // what the filter passed of the last piece
    FactsTable table;
    NameTable seen; // every machine's name, kept or not
    std::size_t machinesRead = 0;
    bool failed = false;
    bool rootSeen = false;
    int depth = 0;

    // The machine being read, kept only once its element ends.
    bool inMachine = false;
    bool keep = false;
    bool displaySeen = false;
    bool inInput = false;
    MachineFacts machine;
    std::string name, year, manufacturer, sourceFile, cloneOf, romOf;
    Collect collecting = Collect::None;

    // Where the last handler ran, against what was fed to expat: the
    // parser keeps the bytes in between, so their distance is its memory.
    std::uint64_t fed = 0;
    std::uint64_t lastEvent = 0;

    // XML_FALSE makes the stop final, so expat cannot be resumed; failed then keeps feed from
    // handing it more bytes.
    void fail() {
        failed = true;
        XML_StopParser(parser, XML_FALSE);
    }
    void noteEvent() { lastEvent = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser)); }

    // A missing attribute empties the string, so that no value of the machine before is left in
    // it.
    static void cut(std::string& to, const char* value) {
        to.clear();
        if (value != nullptr)
            to.assign(value, std::min(std::strlen(value), listingTextLimit));
    }

    void startMachine(const XML_Char** atts) {
        inMachine = true;
        displaySeen = false;
        inInput = false;
        machine = MachineFacts{};
        const char* n = attribute(atts, "name");
        cut(name, n);
        // The name is cut first, so wanted sees at most listingTextLimit bytes of it. An unkept
        // machine leaves the other strings stale, which is harmless because endMachine returns
        // before it reads them.
        keep = n != nullptr && (!wanted || wanted(name));
        if (!keep)
            return;
        cut(sourceFile, attribute(atts, "sourcefile"));
        cut(cloneOf, attribute(atts, "cloneof"));
        cut(romOf, attribute(atts, "romof"));
        year.clear();
        manufacturer.clear();
        std::uint16_t flags = FactInListing | FactRunnable;
        if (isYes(attribute(atts, "isbios")))
            flags |= FactBios;
        if (isYes(attribute(atts, "isdevice")))
            flags |= FactDevice;
        if (isYes(attribute(atts, "ismechanical")))
            flags |= FactMechanical;
        // Runnable is set beforehand and only an explicit "no" clears it, so a machine without the
        // attribute counts as runnable.
        if (const char* runnable = attribute(atts, "runnable");
            runnable != nullptr && std::strcmp(runnable, "no") == 0)
            flags &= static_cast<std::uint16_t>(~FactRunnable);
        machine.flags = flags;
    }

    // The texts enter the table only here, so a listing cut inside a machine leaves no half-filled
    // record and no stray text behind.
    void endMachine() {
        inMachine = false;
        ++machinesRead;
        // A machine without a name is counted as read, but neither kept nor checked for a double.
        if (name.empty())
            return;
        // Every machine counts against a second one of its name, kept or not.
        if (!seen.insert(name).second) {
            fail();
            return;
        }
        if (!keep)
            return;
        machine.name = table.addText(name);
        machine.year = table.addText(year);
        machine.manufacturer = table.addText(manufacturer);
        machine.sourceFile = table.addText(sourceFile);
        machine.cloneOf = table.addText(cloneOf);
        machine.romOf = table.addText(romOf);
        table.machines.push_back(machine);
    }

    void startInside(const char* element, const XML_Char** atts) {
        if (std::strcmp(element, "year") == 0) {
            collecting = Collect::Year;
        } else if (std::strcmp(element, "manufacturer") == 0) {
            collecting = Collect::Manufacturer;
        } else if (std::strcmp(element, "display") == 0) {
            const ScreenType type = screenOf(attribute(atts, "type"));
            const unsigned r = numberOf(attribute(atts, "rotate"), 360);
            // Only quarter turns are kept: "270" stays 270, while "45" gives 0, and "450" is
            // limited to 360 and so gives 0 as well.
            const auto rotation = static_cast<std::uint16_t>(r % 90 == 0 && r < 360 ? r : 0);
            // The first display sets screen and rotation; later ones are only compared with it.
            // With rotations 0 and 270 the record keeps 0 and gains FactScreensTurnedApart.
            if (!displaySeen) {
                displaySeen = true;
                machine.screen = type;
                machine.rotation = rotation;
            } else if (rotation != machine.rotation) {
                machine.flags |= FactScreensTurnedApart;
            }
            // Looked at for each display, not just the first: an SVG followed by a raster gives
            // screen Svg and iniScreen Raster.
            if (machine.iniScreen == ScreenType::None &&
                (type == ScreenType::Raster || type == ScreenType::Vector ||
                 type == ScreenType::Lcd))
                machine.iniScreen = type;
        } else if (std::strcmp(element, "input") == 0) {
            inInput = true;
            machine.players = static_cast<std::uint8_t>(numberOf(attribute(atts, "players"), 255));
        } else if (std::strcmp(element, "disk") == 0) {
            machine.flags |= FactChd;
        } else if (std::strcmp(element, "driver") == 0) {
            const char* status = attribute(atts, "status");
            const char* emulation = attribute(atts, "emulation");
            machine.status = statusOfWord(status != nullptr ? status : "");
            machine.emulation = statusOfWord(emulation != nullptr ? emulation : "");
            if (const char* s = attribute(atts, "savestate");
                s != nullptr && std::strcmp(s, "supported") == 0)
                machine.flags |= FactSaveState;
        }
        // The handler goes on at the start of the element and onEnd takes it off again, so onText
        // runs only while collecting is Year or Manufacturer.
        if (collecting != Collect::None)
            XML_SetCharacterDataHandler(parser, &State::onText);
    }

    static void onStart(void* user, const XML_Char* element, const XML_Char** atts) {
        auto& s = *static_cast<State*>(user);
        s.noteEvent();
        // Counted for every element, also in machines that are not kept, so that onEnd's count
        // matches. The root is at 1, a machine at 2, its facts at 3 and an input's controls at 4.
        ++s.depth;
        try {
            if (s.depth == 1) {
                if (std::strcmp(element, "mame") != 0)
                    s.fail();
                s.rootSeen = true;
            } else if (s.depth == 2) {
                if (std::strcmp(element, "machine") == 0)
                    s.startMachine(atts);
            } else if (s.inMachine && s.keep) {
                if (s.depth == 3)
                    s.startInside(element, atts);
                else if (s.depth == 4 && s.inInput && std::strcmp(element, "control") == 0)
                    s.control(atts);
            }
        } catch (const std::bad_alloc&) {
            // The exception must not pass through expat's C code, so it is noted here and feed or
            // finish throws it again once XML_Parse has returned.
            s.outOfMemory = true;
            s.fail();
        }
    }

    // Runs once per control of the input: the types add up as bits, while buttons keeps the
    // largest count, so controls with 2 and 6 buttons give 6. The limit of 255 makes the count fit
    // its byte.
    void control(const XML_Char** atts) {
        if (const char* type = attribute(atts, "type"))
            machine.controls |= controlBitOf(type);
        const unsigned buttons = numberOf(attribute(atts, "buttons"), 255);
        if (buttons > machine.buttons)
            machine.buttons = static_cast<std::uint8_t>(buttons);
    }

    static void onEnd(void* user, const XML_Char* element) {
        auto& s = *static_cast<State*>(user);
        s.noteEvent();
        try {
            // depth still counts the element that is ending, so these numbers are the same as in
            // onStart; it goes down only at the end.
            if (s.depth == 2 && s.inMachine && std::strcmp(element, "machine") == 0)
                s.endMachine();
            else if (s.depth == 3 && s.inInput && std::strcmp(element, "input") == 0)
                s.inInput = false;
        } catch (const std::bad_alloc&) {
            s.outOfMemory = true;
            s.fail();
        }
        if (s.collecting != Collect::None) {
            s.collecting = Collect::None;
            XML_SetCharacterDataHandler(s.parser, nullptr);
        }
        --s.depth;
    }

    static void onText(void* user, const XML_Char* text, int length) {
        auto& s = *static_cast<State*>(user);
        s.noteEvent();
        std::string& to = s.collecting == Collect::Year ? s.year : s.manufacturer;
        // Expat may deliver one text in several calls, "19" and then "80", so pieces are appended
        // and the limit applies to their sum. Once it is reached, room is 0 and the rest is
        // dropped.
        const std::size_t room = listingTextLimit - std::min(to.size(), listingTextLimit);
        to.append(text, std::min(static_cast<std::size_t>(length), room));
    }

    // Tells a lack of memory from a bad listing, since both set failed. It is never cleared, so
    // later calls of feed and finish throw again.
    bool outOfMemory = false;
};

ListXmlReader::ListXmlReader(std::function<bool(std::string_view)> wanted)
    : state_(std::make_unique<State>()) {
    state_->wanted = std::move(wanted);
    state_->parser = XML_ParserCreate(nullptr);
    if (state_->parser == nullptr)
        throw std::bad_alloc();
    // Expat keeps this raw pointer for the handlers. The state lives on the heap and is never
    // replaced, so the pointer holds as long as the parser.
    XML_SetUserData(state_->parser, state_.get());
    XML_SetElementHandler(state_->parser, &State::onStart, &State::onEnd);
}

ListXmlReader::~ListXmlReader() {
    XML_ParserFree(state_->parser);
}

bool ListXmlReader::feed(std::string_view bytes) {
    State& s = *state_;
    // Fed in pieces of at most 1 MB: expat takes an int length, and the
    // bound on one piece of markup is checked between pieces.
    constexpr std::size_t piece = 1u << 20;
    while (!s.failed && !bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), piece);
        s.filtered.clear();
        s.filter.filter(bytes.substr(0, n), s.filtered);
        if (XML_Parse(s.parser, s.filtered.data(), static_cast<int>(s.filtered.size()),
                      XML_FALSE) != XML_STATUS_OK)
            s.failed = true;
        // Counts the filtered bytes, not those received, because expat's byte index in lastEvent
        // counts only what it was given.
        s.fed += s.filtered.size();
        bytes.remove_prefix(n);
        if (s.fed - s.lastEvent > listingTokenLimit)
            s.fail();
    }
    if (s.outOfMemory)
        throw std::bad_alloc();
    return !s.failed;
}

bool ListXmlReader::finish() {
    State& s = *state_;
    // The empty last call tells expat that the input is over, which makes an element still open an
    // error.
    if (!s.failed && XML_Parse(s.parser, "", 0, XML_TRUE) != XML_STATUS_OK)
        s.failed = true;
    if (s.outOfMemory)
        throw std::bad_alloc();
    return !s.failed && s.rootSeen;
}

std::size_t ListXmlReader::machinesRead() const {
    return state_->machinesRead;
}

std::size_t ListXmlReader::machinesKept() const {
    return state_->table.machines.size();
}

// Leaves an empty table, so machinesKept starts again at 0, while seen stays and still catches a
// double. byName is not filled here; that takes a call of orderByName.
FactsTable ListXmlReader::take() {
    return std::exchange(state_->table, FactsTable{});
}
