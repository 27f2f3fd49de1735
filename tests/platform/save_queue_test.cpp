// The save writer: writes leave the frame thread, land in the order asked, a waiting write
// of a file is replaced by a newer one, and what they report runs on the main thread once
// the bytes are on disk.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/atomic_file.h"
#include "engine/platform/save_queue.h"
#include "support/temp_dir.h"

using namespace fl;

namespace {

std::string Read(const std::string& path) {
    std::string bytes;
    return AtomicFile::Read(path, bytes) ? bytes : "<missing>";
}

}  // namespace

TEST(SaveQueue, WritesLandInOrderOffTheCallingThreadAndAWaitingWriteIsReplaced) {
    testsupport::TempDir dir;
    const std::string a = (dir.path / "a.sav").string(), b = (dir.path / "b.sav").string();
    const std::thread::id main = std::this_thread::get_id();

    std::mutex m;
    std::vector<std::string> landed;  // file and bytes, in the order they reached the disk
    std::atomic<bool> onMain{false};
    AtomicFile::SetBeforeRenameHook([&](const std::string& temp) {
        if (std::this_thread::get_id() == main) onMain = true;
        std::lock_guard<std::mutex> hold(m);
        std::string bytes;
        AtomicFile::Read(temp, bytes);
        landed.push_back(temp.substr(temp.find_last_of('/') + 1, 5) + bytes);
        return true;
    });

    // The writer is held on a first write while the others queue behind it.
    std::promise<void> release, started;
    std::shared_future<void> held = release.get_future().share();
    std::vector<std::string> reports;
    auto report = [&](const std::string& what) {
        return [&, what](bool ok, const std::string& error) {
            EXPECT_EQ(std::this_thread::get_id(), main) << what;
            reports.push_back(what + (ok ? "" : " failed: " + error));
        };
    };
    SaveQueue::Submit(
        a, [held, a, &started](std::string& error) {
            started.set_value();
            held.wait();
            return AtomicFile::Write(a, "a0", &error);
        },
        report("a0"));
    started.get_future().wait();  // a write under way is never replaced
    SaveQueue::Write(b, "b1", report("b1"));
    SaveQueue::Write(a, "a1", report("a1"));
    SaveQueue::Write(a, "a2", report("a2"));  // replaces a1, which has not started
    EXPECT_EQ(SaveQueue::Pending(), 3u);
    EXPECT_TRUE(reports.empty()) << "nothing is reported before it is written";
    SaveQueue::Pump();
    EXPECT_TRUE(reports.empty());

    release.set_value();
    SaveQueue::Flush();
    AtomicFile::SetBeforeRenameHook({});

    EXPECT_EQ(landed, (std::vector<std::string>{"a.sava0", "b.savb1", "a.sava2"}));
    EXPECT_FALSE(onMain) << "every write ran on the writer's thread";
    // The replaced write is reported with the one that replaced it, once that is on disk.
    EXPECT_EQ(reports, (std::vector<std::string>{"a0", "b1", "a1", "a2"}));
    EXPECT_EQ(Read(a), "a2");
    EXPECT_EQ(Read(b), "b1");
    EXPECT_EQ(SaveQueue::Pending(), 0u);
}

TEST(SaveQueue, AFailedWriteIsReportedAndLeavesTheOldFile) {
    testsupport::TempDir dir;
    const std::string a = (dir.path / "a.sav").string();
    ASSERT_TRUE(AtomicFile::Write(a, "kept"));
    AtomicFile::SetBeforeRenameHook([](const std::string&) { return false; });
    std::string error;
    bool reported = false, ok = true;
    SaveQueue::Write(a, "lost", [&](bool written, const std::string& why) {
        reported = true;
        ok = written;
        error = why;
    });
    SaveQueue::Flush();
    AtomicFile::SetBeforeRenameHook({});
    EXPECT_TRUE(reported);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("a.sav"), std::string::npos) << error;
    EXPECT_EQ(Read(a), "kept");
}
