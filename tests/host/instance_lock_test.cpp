// The instance lock: one holder per directory, named by its real path, let
// go of when its holder ends however it ends, and a second start's request
// to raise the window answered.
#include "host/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "common/temp_dir.h"

namespace {

TEST(InstanceLock, OneHolderPerDirectoryAndGoneWithItsHolder) {
    TempDir dir;
    ::mkdir((dir / "mame").c_str(), 0777);
    ::mkdir((dir / "other").c_str(), 0777);
    ASSERT_EQ(::symlink((dir / "mame").c_str(), (dir / "link").c_str()), 0);

    // A holder that dies without a word (as in a crash).
    const pid_t holder = ::fork();
    if (holder == 0)
        _exit(takeInstanceLock(dir / "mame") == InstanceLock::Taken ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_EQ(takeInstanceLock(dir / "mame"), InstanceLock::Taken);
    EXPECT_GE(raiseRequestDescriptor(), 0);
    // Another name for the same directory is the same lock; another
    // directory is a lock of its own (checked in a child: one lock each).
    const pid_t second = ::fork();
    if (second == 0) {
        const bool same = takeInstanceLock(dir / "link") == InstanceLock::HeldElsewhere &&
                          takeInstanceLock(dir / "mame/.") == InstanceLock::HeldElsewhere;
        const bool other = takeInstanceLock(dir / "other") == InstanceLock::Taken;
        _exit(same && other ? 0 : 1);
    }
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A second start asks the holder to raise its window, and hears back.
    std::thread holderSide([] {
        for (int i = 0; i < 300 && !takeRaiseRequest(); ++i)
            ::usleep(10000);
    });
    EXPECT_TRUE(askToRaise(dir / "link"));
    holderSide.join();
    EXPECT_FALSE(askToRaise(dir / "other")); // nobody holds it
    releaseInstanceLockForTesting();
}

} // namespace
