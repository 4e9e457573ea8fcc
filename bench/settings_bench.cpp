// Speed of the settings files at a size well beyond a real xmamerc: a
// 1,000-line rc file read and written in place, and the scale formatter.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixture.h"
#include "host/assigns.h"
#include "host/feedback.h"
#include "settings/app_context.h"
#include "settings/number_format.h"
#include "settings/rc_file.h"

namespace {

// A scratch MAME: holding a 1,000-line xmamerc from the shared fixture.
// Messages are swallowed, and counted.
class RcFixture {
  public:
    RcFixture() {
        root_ = makeTempDir("joylark-settings-bench");
        setAssign("MAME", root_.string());
        FeedbackSink sink;
        sink.showMessage = [this](std::string_view) { ++messages; };
        previous_ = setFeedbackSink(sink);

        // The shared fixture's settings text: the eleven options (some
        // under their short keys) spread among the emulator's other
        // settings and comments.
        const std::string bytes = makeRcText(1000, 1);
        std::ofstream(root_ / "xmamerc", std::ios::binary) << bytes;
    }
    ~RcFixture() {
        setFeedbackSink(previous_);
        setAssign("MAME", "");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    int messages = 0;

  private:
    std::filesystem::path root_;
    FeedbackSink previous_;
};

void BM_ReadRcFile(benchmark::State& state) {
    RcFixture fixture;
    AppContext context;
    for (auto _ : state) {
        readRcFile(context, context.globalRc, "MAME:xmamerc");
        benchmark::DoNotOptimize(context.options.scaleX);
    }
    if (lineCount(context.globalRc.lines) != 1000 || fixture.messages != 0)
        state.SkipWithError("the fixture was not read as expected");
}
BENCHMARK(BM_ReadRcFile)->Unit(benchmark::kMicrosecond);

// Each write replaces the file atomically, flush to disk included, so the
// figure depends on the file system under /tmp.
void BM_WriteRcFile(benchmark::State& state) {
    RcFixture fixture;
    AppContext context;
    readRcFile(context, context.globalRc, "MAME:xmamerc");
    for (auto _ : state) {
        context.options.sampleFreq ^= 1;
        writeRcFile(context.options, context.globalRc, "MAME:xmamerc");
    }
    if (lineCount(context.globalRc.lines) != 1000 || fixture.messages != 0)
        state.SkipWithError("the file was not written as expected");
}
BENCHMARK(BM_WriteRcFile)->Unit(benchmark::kMicrosecond);

void BM_FormatScale(benchmark::State& state) {
    const double values[] = {1.0, 1.2, 0.5, 2.675, 3.14159265358979, 7.99999999, 0.1, -1.5};
    for (auto _ : state)
        for (double x : values)
            benchmark::DoNotOptimize(formatScale(x));
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_FormatScale);

} // namespace

BENCHMARK_MAIN();
