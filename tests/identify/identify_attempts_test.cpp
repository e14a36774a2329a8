// The back-off of missed look-ups as the identification phases see it: the
// attempts loaded when a phase starts, the due test with the phase's start,
// and the misses recorded at that moment, on a real encrypted library with a
// hand-moved clock.
#include "app/identify/identify_attempt_backoff.h"
#include "tests/identify/metadata_cache_fixture.h"

namespace vlx::test {
namespace {

using namespace std::chrono_literals;
using BackoffKind = IdentifyAttemptBackoff::Kind;

class IdentifyAttemptBackoffTest : public MetadataCacheTest {
protected:
    // The attempts of a phase of `kind` starting now.
    IdentifyAttemptBackoff startPhase(BackoffKind kind = BackoffKind::Show) {
        std::optional<IdentifyAttemptBackoff> phase;
        const auto loaded = database->run([&](DbSession& session) -> DbResult<void> {
            auto read = IdentifyAttemptBackoff::load(session, kind, stack.clock.now());
            if (!read) return tl::make_unexpected(read.error());
            phase.emplace(std::move(*read));
            return {};
        });
        EXPECT_TRUE(loaded.has_value());
        return std::move(*phase);
    }

    void miss(const IdentifyAttemptBackoff& phase, const QString& key, const std::optional<QString>& file,
              qint64 before) {
        const auto done = database->run([&](DbSession& session) {
            return session.transaction([&] { return phase.recordMiss(session, key, file, before); });
        });
        ASSERT_TRUE(done.has_value());
    }

    std::vector<IdentifyAttempt> stored() {
        auto rows = database->run([](DbSession& session) {
            return session.select<IdentifyAttempts>("SELECT * FROM identify_attempts ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<IdentifyAttempt>{};
    }

    const QString show = QStringLiteral("Breaking Point");
    const QString file = QStringLiteral("Breaking.Point.S01E01.mkv");
};

TEST_F(IdentifyAttemptBackoffTest, EachMissInARowWaitsLongerUpToAWeek) {
    struct Step {
        qint64 count;
        std::chrono::hours wait;
    };
    const std::vector<Step> ladder{{1, 1h}, {2, 4h}, {3, 24h}, {4, 7 * 24h}, {5, 7 * 24h}};
    for (const Step& step : ladder) {
        const IdentifyAttemptBackoff phase = startPhase();
        const std::optional<qint64> before = phase.dueAttempts(show, file);
        ASSERT_TRUE(before.has_value()) << step.count;
        miss(phase, show, file, *before);
        const std::vector<IdentifyAttempt> rows = stored();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].attemptCount, step.count);
        EXPECT_EQ(rows[0].attemptedAt, phase.phaseStart());
        EXPECT_EQ(rows[0].nextDueAt, phase.phaseStart().addSecs(std::chrono::seconds(step.wait).count()));

        // Just before the wait is over the item is skipped; at its end it is due.
        stack.clock.advance(step.wait - 1min);
        EXPECT_EQ(startPhase().dueAttempts(show, file), std::nullopt) << step.count;
        stack.clock.advance(1min);
    }
}

TEST_F(IdentifyAttemptBackoffTest, AFileWithANewNameIsDueAtOnceAndStartsOver) {
    const IdentifyAttemptBackoff first = startPhase();
    miss(first, show, file, 0);
    miss(first, show, file, 2);  // a third miss: a day's wait
    stack.clock.advance(30min);

    struct Case {
        const char* what;
        std::optional<QString> current;
        std::optional<qint64> due;
    };
    const std::vector<Case> cases{
        {"same file", file, std::nullopt},
        {"renamed file", QStringLiteral("Breaking.Point.S01E01.1080p.mkv"), 0},
        {"file name not known now", std::nullopt, std::nullopt},
    };
    const IdentifyAttemptBackoff later = startPhase();
    for (const Case& c : cases) EXPECT_EQ(later.dueAttempts(show, c.current), c.due) << c.what;

    miss(later, show, QStringLiteral("Breaking.Point.S01E01.1080p.mkv"), 0);
    const std::vector<IdentifyAttempt> rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].attemptCount, 1);
    EXPECT_EQ(rows[0].nextDueAt, later.phaseStart().addSecs(3600));
}

TEST_F(IdentifyAttemptBackoffTest, AMissWithoutAFileNameNeverStartsOver) {
    miss(startPhase(), show, std::nullopt, 0);
    EXPECT_EQ(startPhase().dueAttempts(show, QStringLiteral("Other.mkv")), std::nullopt);
}

TEST_F(IdentifyAttemptBackoffTest, APhaseKeepsWhatItLoadedAndEachKindItsOwnRows) {
    const QString path = QStringLiteral("/films/Northern Signal (1979).mkv");
    const IdentifyAttemptBackoff movies = startPhase(BackoffKind::Movie);
    EXPECT_EQ(movies.dueAttempts(path, QStringLiteral("Northern Signal (1979).mkv")), 0);
    miss(movies, path, QStringLiteral("Northern Signal (1979).mkv"), 0);
    // The miss recorded during the phase does not change what it loaded.
    EXPECT_EQ(movies.dueAttempts(path, QStringLiteral("Northern Signal (1979).mkv")), 0);
    miss(movies, path, QStringLiteral("Northern Signal (1979).mkv"), 1);

    const std::vector<IdentifyAttempt> rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, QStringLiteral("movie"));
    EXPECT_EQ(rows[0].attemptCount, 2);
    // A show of the same key is another item.
    EXPECT_EQ(startPhase(BackoffKind::Show).dueAttempts(path, std::nullopt), 0);
    EXPECT_EQ(startPhase(BackoffKind::Movie).dueAttempts(path, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace vlx::test
