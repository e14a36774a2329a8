/*
 * Gives look-up phase tests a run, the services a phase needs and ways to read back what the phase
 * stored. A test builds a run with newRun(), hands it to the phase together with services(), then
 * checks runState(), the table rows and the number of requests the fake service received. All runs
 * of one test share the gate, the stop source and the state record.
 */
#pragma once

#include "app/core/background_work_gate.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/identify_run.h"
#include "tests/identify/metadata_cache_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace vlx::test {

// A look-up phase against the fake metadata service and a real encrypted
// database, with a run whose state the test reads.
class IdentifyPhaseTest : public MetadataCacheTest {
protected:
    // Each change is a function of the current state, so reading and replacing happen under one
    // lock.
    std::unique_ptr<IdentifyRun> newRun() {
        return std::make_unique<IdentifyRun>(gate, nullptr, stop.get_token(), [this](const auto& change) {
            std::lock_guard lock(stateMutex);
            state = state.with(change(state));
        });
    }
    LookupPhaseServices services() { return {*database, *stack.proxy, stack.clock, std::chrono::milliseconds(0)}; }
    LibraryIdentifyState runState() {
        std::lock_guard lock(stateMutex);
        return state;
    }

    // Any type other than LibraryMovie takes the episode branch.
    template <class T>
    std::vector<T> rows(const QByteArray& sql) {
        auto found = database->run([&](DbSession& session) {
            if constexpr (std::is_same_v<T, LibraryMovie>)
                return session.select<LibraryMovies>(sql);
            else
                return session.select<LibraryEpisodes>(sql);
        });
        EXPECT_TRUE(found.has_value());
        return found ? *found : std::vector<T>{};
    }
    qint64 count(const QByteArray& sql, const SqlParams& params = {}) {
        const auto value = database->run([&](DbSession& session) { return session.queryValue(sql, params); });
        EXPECT_TRUE(value.has_value());
        // A failed query or one without a value gives -1, which no row count can equal.
        return value && *value ? std::get<qint64>(**value) : -1;
    }
    size_t searches(const char* action) const { return stack.service.requestCount(action); }

    // A file's size for a running time at 5000 kb/s.
    static qint64 sizeForMinutes(int minutes) { return qint64{minutes} * 60 * 5000 * 1000 / 8; }

    BackgroundWorkGate gate;
    std::stop_source stop;
    std::mutex stateMutex;
    LibraryIdentifyState state;
};

}  // namespace vlx::test
