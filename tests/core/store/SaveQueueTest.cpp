#include "core/store/SaveQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/store/LayoutStore.h"
#include "core/store/StoreFiles.h"
#include "support/PersistTestSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

// Holds the first write that reaches it until the test lets it go, so the test knows exactly
// what is waiting in the queue meanwhile.
class Gate {
  public:
    void hold() {
        std::unique_lock lock(mutex_);
        if (used_) return;
        used_ = true;
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false;
    bool entered_ = false;
    bool open_ = false;
};

TEST(SaveQueueTest, WritesRunInOrderAndAWaitingWriteOfTheSameFileIsReplaced) {
    Gate gate;
    std::vector<std::string> done;  // touched by the worker only until drain() returns
    {
        SaveQueue queue;
        queue.enqueue("a", [&] {
            gate.hold();
            done.push_back("a1");
        });
        gate.waitUntilHeld();
        queue.enqueue("b", [&] { done.push_back("b1"); });
        queue.enqueue("a", [&] { done.push_back("a2"); });
        queue.enqueue("a", [&] { done.push_back("a3"); });
        queue.enqueue("c", [&] { done.push_back("c1"); });
        gate.open();
        queue.drain();
        EXPECT_EQ(done, (std::vector<std::string>{"a1", "b1", "a3", "c1"}));

        // Releasing the queue writes what it still holds.
        queue.enqueue("d", [&] { done.push_back("d1"); });
    }
    EXPECT_EQ(done.back(), "d1");
}

// The real file operations, with the first write held at the gate and every write counted.
class HeldFiles final : public StoreFiles {
  public:
    Gate gate;
    int writes = 0;  // read after the queue is drained

    std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                               std::string_view bytes) override {
        ++writes;
        gate.hold();
        return StoreFiles::writeAtomically(path, bytes);
    }
};

// A save changes the store at once and leaves the disk to the queue; a later save replaces one
// still waiting, and a load in the same process reads only once the queued saves have landed.
TEST(SaveQueueTest, AStoreSavesOffTheCallerAndALoadWaitsForItsSaves) {
    PersistEnvironment env;
    auto files = std::make_shared<HeldFiles>();
    LayoutStore store(PersistEnvironment::options(files));
    store.saveLearned(sampleLayout("c1"));
    files->gate.waitUntilHeld();
    EXPECT_TRUE(store.layout("c1"));
    EXPECT_FALSE(fs::exists(env.file(LayoutStore::fileName)));  // the write is still held

    store.renameDesk("c1", "Home");
    store.renameDesk("c1", "Office");
    std::optional<Layout> loaded;
    std::thread reader([&] { loaded = LayoutStore(PersistEnvironment::options()).layout("c1"); });
    files->gate.open();
    reader.join();

    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "Office");
    EXPECT_EQ(files->writes, 2);  // "Home" was replaced while it waited
    EXPECT_EQ(env.folderEntries(), std::vector<std::string>{LayoutStore::fileName});
}

}  // namespace
}  // namespace ordalux
