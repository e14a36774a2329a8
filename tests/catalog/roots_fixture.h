#pragma once

#include "app/catalog/roots/library_root_service.h"
#include "app/catalog/roots/root_operation_queue.h"
#include "app/catalog/roots/root_scan_launcher.h"
#include "tests/catalog/scan_fixture.h"

#include <QFuture>

#include <chrono>
#include <memory>
#include <thread>

namespace vlx::test {

// A real library database and scanner (ScanTest) with the root service on top.
class RootsTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        launcher = std::make_unique<RootScanLauncher>(*scanner);
        service = std::make_unique<LibraryRootService>(*launcher, queue, clock);
    }
    void TearDown() override {
        service.reset();
        launcher.reset();
        ScanTest::TearDown();
    }

    // Waits at most 20 s for a future; false when it did not finish.
    template <class T>
    static bool finishes(const QFuture<T>& future) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!future.isFinished()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    ManualClock clock;
    RootOperationQueue queue;
    std::unique_ptr<RootScanLauncher> launcher;
    std::unique_ptr<LibraryRootService> service;
};

}  // namespace vlx::test
