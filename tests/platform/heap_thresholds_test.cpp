#include "app/platform/heap_thresholds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Resident memory of this process in MiB, from /proc/self/statm, read
// without allocating: a small block taken here and kept in a thread's cache
// would sit at the top of its heap and hold the freed memory below it.
double residentMiB() {
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) return -1;
    char text[128] = {};
    const ssize_t read = ::read(statm, text, sizeof text - 1);
    ::close(statm);
    long size = 0;
    long resident = 0;
    if (read <= 0 || std::sscanf(text, "%ld %ld", &size, &resident) != 2) return -1;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Keeps the compiler from dropping an allocation it can see is not read.
void keep(void* block) { asm volatile("" : : "g"(block) : "memory"); }

// A large block freed used to raise the heap's thresholds, after which a
// worker thread's freed memory stayed resident.
TEST(HeapThresholds, AThreadsFreedMemoryIsGivenBackAfterALargeBlockWasFreed) {
    vlx::platform::fixHeapThresholds();

    constexpr std::size_t kLargeBlock = 30u * 1024 * 1024;
    void* large = std::malloc(kLargeBlock);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, kLargeBlock);
    keep(large);
    std::free(large);

    constexpr std::size_t kChunk = 32u * 1024;
    constexpr std::size_t kChunks = 40u * 1024 * 1024 / kChunk;
    double whileHeld = 0;
    double afterFree = 0;
    std::thread worker([&] {
        std::vector<void*> chunks;
        chunks.reserve(kChunks);
        for (std::size_t i = 0; i < kChunks; ++i) {
            void* chunk = std::malloc(kChunk);
            if (chunk == nullptr) break;
            std::memset(chunk, 1, kChunk);
            keep(chunk);
            chunks.push_back(chunk);
        }
        whileHeld = residentMiB();
        for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) std::free(*it);
        afterFree = residentMiB();
    });
    worker.join();

    ASSERT_GT(whileHeld, 0);
    ASSERT_GT(afterFree, 0);
    EXPECT_LT(afterFree, whileHeld - 30) << "resident while held " << whileHeld << " MiB, after free " << afterFree
                                         << " MiB";
}

}  // namespace
