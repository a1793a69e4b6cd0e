// Large blocks go back to the system when they are freed, every time: a long session that once
// decoded a desktop picture keeps no copy of its pixels' memory.

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/linux/ProcessMemory.h"

namespace ordalux {
namespace {

// Bytes the C library has mapped for blocks of their own.
std::size_t mappedBytes() { return mallinfo2().hblkhd; }

TEST(ProcessMemory, ALargeBlockFreedAfterAnotherOfItsSizeStillGoesBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's";
#endif
    ASSERT_TRUE(ProcessMemory::returnLargeBlocksAtOnce());
    constexpr std::size_t picture = 8u << 20;  // a scaled desktop picture's pixels
    for (int round = 0; round < 3; ++round) {
        const std::size_t before = mappedBytes();
        void* pixels = std::malloc(picture);
        ASSERT_NE(pixels, nullptr);
        std::memset(pixels, 0x5a, picture);
        // By default only the first is mapped on its own; the later ones land in the heap,
        // whose top is kept after they are freed.
        EXPECT_GE(mappedBytes(), before + picture) << "round " << round;
        std::free(pixels);
        EXPECT_EQ(mappedBytes(), before) << "round " << round;
    }
}

}  // namespace
}  // namespace ordalux
