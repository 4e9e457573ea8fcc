// The category file "MAME:romlists": eight sections, each a header line
// followed by one set name a line.
#include "catalogue/romlists_file.h"

#include <new>
#include <optional>

#include "catalogue/compare_text.h"
#include "catalogue/row_operations.h"
#include "host/files.h"

namespace {

enum Section {
    HiddenRoms,
    Preferred,
    HiddenPreferred,
    Working,
    HiddenWorking,
    NonWorking,
    HiddenNonWorking,
    Hidden,
};

template <class Context> auto& listOfSection(Context& context, int section) {
    switch (section) {
    case Preferred: return context.preferredList;
    case HiddenPreferred: return context.hiddenPreferredList;
    case Working: return context.workingList;
    case HiddenWorking: return context.hiddenWorkingList;
    case NonWorking: return context.nonWorkingList;
    case HiddenNonWorking: return context.hiddenNonWorkingList;
    case Hidden: return context.hiddenList;
    default: return context.hiddenRomsList;
    }
}

int headerOf(std::string_view line) {
    for (int i = 0; i < 8; ++i)
        if (equalText(line, romListHeaders[i])) return i;
    return -1;
}

void takeLine(AppContext& context, int section, std::string_view name) {
    RomListNode* row = findRowByName(context, context.availableList, name);
    if (!row) return; // a set no longer on disk
    switch (section) {
    case Preferred:
    case HiddenPreferred: setMark(context, *row, Mark::Preferred, true); break;
    case Working:
    case HiddenWorking: setMark(context, *row, Mark::Working, true); break;
    case NonWorking:
    case HiddenNonWorking: setMark(context, *row, Mark::NonWorking, true); break;
    default: break;
    }
    // The copy is made after the mark so that it carries it.
    insertSorted(listOfSection(context, section), copyRow(*row));
    if (section == Hidden) {
        if (context.availableSelection == row) context.availableSelection = nullptr;
        if (context.selectedNode == row) context.selectedNode = nullptr;
        removeRow(context.availableList, row);
    }
}

} // namespace

void parseRomLists(AppContext& context, std::string_view bytes) {
    // Whole lines, split at line feeds only: nothing is trimmed, so a
    // carriage return or a trailing blank makes a line match nothing.
    int section = HiddenRoms;
    try {
        std::size_t p = 0;
        while (p < bytes.size()) {
            const std::size_t end = bytes.find('\n', p);
            const std::string_view line =
                bytes.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
            p = end == std::string_view::npos ? bytes.size() : end + 1;
            if (const int header = headerOf(line); header >= 0)
                section = header;
            else
                takeLine(context, section, line);
        }
    } catch (const std::bad_alloc&) {
        return; // the lists keep what was read; no selections are set
    }
    if (!context.preferredList.empty()) context.preferredSelection = context.preferredList.first();
    if (!context.workingList.empty()) context.workingSelection = context.workingList.first();
    if (!context.nonWorkingList.empty())
        context.nonWorkingSelection = context.nonWorkingList.first();
    if (!context.hiddenList.empty()) context.hiddenSelection = context.hiddenList.first();
}

void readRomLists(AppContext& context) {
    try {
        const std::optional<std::string> bytes = readWholeFile("MAME:romlists");
        if (bytes) parseRomLists(context, *bytes);
    } catch (const std::bad_alloc&) {
    }
}

std::string formatRomLists(const AppContext& context) {
    std::size_t size = 0;
    for (int section = 0; section < 8; ++section) {
        size += std::char_traits<char>::length(romListHeaders[section]) + 1;
        for (const auto& row : listOfSection(context, section).rows)
            size += row->entry->name.size() + 1;
    }
    std::string bytes;
    bytes.reserve(size);
    for (int section = 0; section < 8; ++section) {
        bytes.append(romListHeaders[section]).push_back('\n');
        for (const auto& row : listOfSection(context, section).rows)
            bytes.append(row->entry->name).push_back('\n');
    }
    return bytes;
}

void writeRomLists(AppContext& context) {
    // Silent either way; a failed write leaves the old file whole.
    try {
        replaceFileAtomically("MAME:romlists", formatRomLists(context));
    } catch (const std::bad_alloc&) {
    }
}
