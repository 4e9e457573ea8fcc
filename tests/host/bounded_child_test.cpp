// A long listing's child: how it ended, by itself or at which bound, and
// the output until then passed on.
#include "host/bounded_child.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "common/temp_dir.h"
#include "host/cancel_flag.h"

namespace {

// Each script runs through runBoundedChild with its own bounds, and both the reported end and the
// standard output passed on before it are checked.
TEST(BoundedChild, EndsByItselfOrAtABoundWithTheOutputBeforeIt) {
    struct Case {
        const char* what;
        const char* body;
        ChildBounds bounds;
        ChildEnd end;
        const char* output; // what reached onStdout, "" not checked
        bool cancelled = false;
        bool refuse = false;
    };
    // Bounds are total milliseconds, milliseconds of silence and bytes, and a zero switches that
    // bound off: {0, 300, 0} ends as Silent after 300 ms, not at once as TimedOut.
    const Case cases[] = {
        {"exits 0", "echo listed\n", {1000, 1000, 1000}, ChildEnd::Exited, "listed\n"},
        {"exits 3", "echo listed\nexit 3\n", {}, ChildEnd::Failed, "listed\n"},
        {"hangs", "echo listed\nexec sleep 100\n", {0, 300, 0}, ChildEnd::Silent, "listed\n"},
        {"hangs, messages only",
         "echo listed\nwhile :; do echo m >&2; sleep 0.05; done\n",
         {600, 5000, 0},
         ChildEnd::TimedOut,
         "listed\n"},
        {"writes without end", "yes\n", {0, 0, 100000}, ChildEnd::OverBytes, ""},
        {"refused", "yes\n", {}, ChildEnd::Refused, "", false, true},
        {"cancelled",
         "echo listed\nexec sleep 100\n",
         {0, 5000, 0},
         ChildEnd::Cancelled,
         "listed\n",
         true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("child", std::string("#!/bin/sh\n") + c.body);
        ::chmod((dir / "child").c_str(), 0755);
        std::string out;
        CancelFlag cancel;
        BoundedChildIo io;
        // Cancelling from inside the callback guarantees that "listed" has arrived first, with no
        // second thread or delay to tune.
        io.onStdout = [&](std::string_view bytes) {
            out.append(bytes);
            if (c.cancelled)
                cancel.cancel();
        };
        io.cancel = &cancel;
        // The script writes without end, so the refusal at 1000 bytes is what stops it.
        if (c.refuse)
            io.keepGoing = [&out] { return out.size() < 1000; };
        const auto start = std::chrono::steady_clock::now();
        const BoundedChildResult result =
            runBoundedChild({dir / "child"}, dir.path(), c.bounds, io);
        // Well below the 100 s sleeps, so a child left to finish by itself would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(result.end, c.end);
        if (*c.output != '\0') {
            EXPECT_EQ(out, c.output);
        }
        // The result also counts bytes that were read but not passed on. Past a limit of 100000
        // the count exceeds it, while the callback has received 100000 at most.
        EXPECT_GE(result.bytes, out.size());
        if (c.end == ChildEnd::OverBytes) {
            EXPECT_LE(out.size(), c.bounds.byteLimit);
            EXPECT_GT(result.bytes, c.bounds.byteLimit);
        }
    }
}

TEST(BoundedChild, TheStopAtABoundIsSaid) {
    // 600000 ms reads as 600 s, 120000 ms as 120 s, and 2^30 bytes as 1 GB.
    const ChildBounds bounds{600000, 120000, std::uint64_t{1} << 30};
    BoundedChildResult result;
    const std::pair<ChildEnd, const char*> cases[] = {
        {ChildEnd::TimedOut, "mame -listxml was stopped: it ran for 600 s"},
        {ChildEnd::Silent, "mame -listxml was stopped: it wrote nothing for 120 s"},
        {ChildEnd::OverBytes, "mame -listxml was stopped: it wrote more than 1 GB"},
        {ChildEnd::Failed, ""},
        {ChildEnd::Cancelled, ""},
    };
    // Ends that no bound caused, such as Failed and Cancelled, give an empty text.
    for (const auto& [end, text] : cases) {
        result.end = end;
        EXPECT_EQ(boundStopText("mame -listxml", result, bounds), text);
    }
}

} // namespace
