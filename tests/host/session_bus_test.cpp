// The session bus: when the session names one, and a process told there
// is none whose children still get the environment it was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "common/temp_dir.h"
#include "host/child_process.h"
#include "host/session_bus.h"

namespace {

// Decides from two environment variables whether a session bus was given, then checks how a
// process without one is marked. The first test hands sessionBusGiven a lookup over a map, so the
// process's own variables play no part in it. The second changes the real environment, because
// both the mark and what a child inherits can only be seen there.
TEST(SessionBus, GivenByTheAddressOrByTheRuntimeDirectorysSocket) {
    TempDir withBus;
    withBus.write("bus", "");
    TempDir withoutBus;
    struct Case {
        const char* address;
        std::string runtime;
        bool given;
    } const cases[] = {
        {"unix:path=/run/user/1000/bus", withoutBus.path(), true},
        {"", "", true}, // set, even to nothing: the session has said
        {nullptr, withBus.path(), true},
        {nullptr, withoutBus.path(), false},
        {nullptr, "", false},
        {nullptr, "relative/dir", false},
    };
    for (const Case& c : cases) {
        std::map<std::string, const char*> environment;
        if (c.address)
            environment["DBUS_SESSION_BUS_ADDRESS"] = c.address;
        // An empty runtime leaves the variable out of the map, so the fifth case has neither
        // variable set.
        if (!c.runtime.empty())
            environment["XDG_RUNTIME_DIR"] = c.runtime.c_str();
        // A null return means unset and an empty string means set to nothing. The second and fifth
        // cases differ only in this, and expect true and false.
        const EnvironmentLookup lookup = [&](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second;
        };
        EXPECT_EQ(sessionBusGiven(lookup), c.given)
            << (c.address ? c.address : "(unset)") << " " << c.runtime;
    }
}

TEST(SessionBus, NoneGivenIsMarkedForThisProcessOnlyNotForItsChildren) {
    TempDir runtime;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ::setenv("JOYLARK_TEST_GIVEN", "kept", 1);
    // By now the address is unset and the runtime directory holds no bus, the state the table
    // above counts as none given.
    markNoSessionBus();
    const char* marked = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(marked, nullptr);
    EXPECT_STREQ(marked, "disabled:");

    std::string seen;
    ProcessIo io;
    io.onStdout = [&](std::string_view bytes) { seen.append(bytes); };
    const ProcessResult result = runProcess({"env"}, runtime.path(), io);
    // Output that stayed empty would pass the absence check below, so the child must be known to
    // have started.
    ASSERT_TRUE(result.started);
    EXPECT_EQ(seen.find("DBUS_SESSION_BUS_ADDRESS"), std::string::npos) << seen;
    EXPECT_NE(seen.find("JOYLARK_TEST_GIVEN=kept\n"), std::string::npos) << seen;
}

} // namespace
