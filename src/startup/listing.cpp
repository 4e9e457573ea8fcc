// The headless listing: the data steps, then the rows of one view on
// standard output.
#include "startup/listing.h"

#include <cstdio>
#include <memory>
#include <string>

#include "catalogue/categories.h"
#include "startup/data_steps.h"

int runListing(std::string_view view, const std::optional<std::string>& mameProgram) {
    int index = -1;
    for (int number = 0; number < ViewCount; ++number) {
        if (view == viewWords[number])
            index = number;
    }
    if (index < 0) {
        std::fprintf(stderr, "Unknown view: %.*s\n", static_cast<int>(view.size()), view.data());
        return 2;
    }
    auto context = std::make_unique<AppContext>();
    setStartValues(*context, 200, 100);
    context->installed.programChoice = mameProgram;
    if (!loadGameData(*context))
        return 1;
    // Written 64 KB at a time: the whole listing in one text would be
    // megabytes of fresh memory (page faults) for nothing.
    std::string out;
    constexpr std::size_t chunk = 64 * 1024;
    out.reserve(chunk + 1024);
    const RowList& list = context->categories[listOfView(index)];
    // Each row's game and its two texts lie elsewhere in memory: fetched a
    // few rows ahead, so that the copies do not wait for them one by one.
    constexpr std::size_t ahead = 8;
    const auto& rows = list.rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 2 * ahead < rows.size())
            __builtin_prefetch(rows[i + 2 * ahead]->entry);
        if (i + ahead < rows.size()) {
            const GameEntry* next = rows[i + ahead]->entry;
            __builtin_prefetch(next->name.data());
            __builtin_prefetch(next->description.data());
        }
        const GameEntry& entry = *rows[i]->entry;
        out.append(entry.name);
        out.push_back('\t');
        out.append(entry.description);
        out.push_back('\n');
        if (out.size() >= chunk) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    // The process ends next, and the system takes the record's memory back
    // at once; released row by row and entry by entry it costs about 5 ms
    // at full scale (45,000 sets), a tenth of the data steps. The record
    // has no window or console to close, and it stays reachable, so leak
    // checkers do not count it.
    static AppContext* const keptUntilExit = context.release();
    (void)keptUntilExit;
    return 0;
}
