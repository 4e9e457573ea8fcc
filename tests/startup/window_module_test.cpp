// The loader of the window library, against stand-ins: a library is run
// only when every symbol it needs is there and it is of this version.
#include <gtest/gtest.h>

#include <string>

#include "startup/window_module.h"

namespace {

std::string standIn(const std::string& name) {
    return std::string(JOYLARK_STAND_IN_DIR) + "/window_module_" + name + ".so";
}

TEST(WindowModule, RunsALibraryOfThisVersion) {
    const WindowModule module = loadWindowModule(standIn("matching"));
    EXPECT_EQ(module.fault, "");
    ASSERT_NE(module.entry, nullptr);
    WindowMainArguments arguments;
    EXPECT_EQ(module.entry(arguments), 42);
}

TEST(WindowModule, RefusesALibraryOfAnotherVersionInOneLine) {
    const struct {
        const char* name;
        std::string fault;
    } cases[] = {
        {"other_version", "the window library " + standIn("other_version") +
                              " is of Joylark 0.1, this program of Joylark " JOYLARK_VERSION},
        {"no_version", "the window library " + standIn("no_version") +
                           " is of another version, this program of Joylark " JOYLARK_VERSION},
    };
    for (const auto& c : cases) {
        const WindowModule module = loadWindowModule(standIn(c.name));
        EXPECT_EQ(module.entry, nullptr) << c.name;
        EXPECT_EQ(module.fault, c.fault);
    }
}

// Bound lazily, the missing function would be looked for only when the
// entry calls it, in the middle of a run.
TEST(WindowModule, RefusesALibraryThatNeedsASymbolNobodyHasAtLoad) {
    const WindowModule module = loadWindowModule(standIn("unbound"));
    EXPECT_EQ(module.entry, nullptr);
    const std::string prefix = "cannot load the window library " + standIn("unbound") + ": ";
    EXPECT_EQ(module.fault.substr(0, prefix.size()), prefix);
    EXPECT_NE(module.fault.find("joylark_function_nobody_has"), std::string::npos) << module.fault;
    EXPECT_EQ(module.fault.find('\n'), std::string::npos);
}

TEST(WindowModule, NamesAMissingLibrary) {
    const std::string path = standIn("nowhere");
    const WindowModule module = loadWindowModule(path);
    EXPECT_EQ(module.entry, nullptr);
    EXPECT_EQ(module.fault.rfind("cannot load the window library " + path + ": ", 0), 0u)
        << module.fault;
}

} // namespace
