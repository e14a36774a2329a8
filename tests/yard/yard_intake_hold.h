#pragma once

#include "app/yard/intake/intake_entry.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace vlx::test {

// An intake entry that takes each file as the Yard does and then, after the
// first, holds the walk until the test lets it go (at most 10 s).
class HeldIntakeEntry {
public:
    IntakeEntryCallback callback() const {
        return [shared = shared_, entry = switchingYardIntakeEntry()](const QString& file, bool direct,
                                                                      IntakeState& state) {
            entry(file, direct, state);
            if (++shared->taken != 1) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!shared->released && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    }
    bool firstTaken() const { return shared_->taken > 0; }
    int taken() const { return shared_->taken; }
    void release() { shared_->released = true; }

private:
    struct Shared {
        std::atomic<int> taken{0};
        std::atomic<bool> released{false};
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace vlx::test
