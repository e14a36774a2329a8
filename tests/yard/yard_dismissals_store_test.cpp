/*
 * Checks how review decisions, accepted or ignored per file path, are stored in
 * review_dismissals.json and read back. Most checks change a store and then read the folder
 * through a second, newly built store, so what they compare has been through the file. Documents
 * with a foreign schema, another version or broken JSON must read as no decisions at all. The last
 * two tests put the store under pressure: several threads share one store, and a child process is
 * killed while it keeps writing.
 */
#include "app/yard/review_dismissal_store.h"

#include "app/core/file_io.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <thread>
#include <vector>

namespace {

using vlx::ReviewDecision;
using vlx::ReviewDecisions;
using vlx::ReviewDismissalStore;

constexpr auto Accepted = ReviewDecision::Accepted;
constexpr auto Ignored = ReviewDecision::Ignored;

// Returns void because a failing ASSERT_TRUE leaves the function with a plain return. That ends
// this helper and marks the test as failed, but the calling test carries on.
void writeText(const QString& path, const QByteArray& text) {
    ASSERT_TRUE(vlx::writeFileAtomically(path, text));
}

// What a fresh start of the program reads from the folder.
ReviewDecisions readAfresh(const QString& folder) {
    // The store is a temporary built for this one read, so the answer cannot come from a map that
    // another store still holds in memory.
    return ReviewDismissalStore(folder).readReviewDismissals();
}

TEST(ReviewDismissals, DocumentsAreReadSilentlyAndOnlyWhenTheyAreOurs) {
    struct Case {
        const char* name;
        QByteArray text;
        ReviewDecisions expected;
    };
    const QString a = QStringLiteral("/media/Films/A.mkv");
    const QString b = QStringLiteral("/media/Films/b.mkv");
    // The first two rows are valid documents. In the first, "skipped" reads as Ignored, while the
    // empty path, the entry without a path, the number and the string are dropped without
    // spooiling their neighbours. In the second, the later entry for A.mkv has no outcome, which
    // counts as Ignored and replaces the earlier Accepted. The remaining rows must give an empty
    // map, even where a single entry would be readable: version "1" as text is not version 1.
    const Case cases[] = {
        {"ours",
         R"({"schema":"vlx-review-dismissals","version":1,"entries":[
             {"filePath":"/media/Films/A.mkv","outcome":"accepted"},
             {"filePath":"/media/Films/b.mkv","outcome":"skipped"},
             {"filePath":"","outcome":"accepted"},
             {"outcome":"accepted"}, 7, "x"]})",
         {{a, Accepted}, {b, Ignored}}},
        {"no outcome is ignored, a later entry wins",
         R"({"schema":"vlx-review-dismissals","version":1,"entries":[
             {"filePath":"/media/Films/A.mkv","outcome":"accepted"},{"filePath":"/media/Films/A.mkv"}]})",
         {{a, Ignored}}},
        {"newer version",
         R"({"schema":"vlx-review-dismissals","version":2,"entries":[{"filePath":"/x","outcome":"accepted"}]})",
         {}},
        {"version as text",
         R"({"schema":"vlx-review-dismissals","version":"1","entries":[{"filePath":"/x","outcome":"accepted"}]})",
         {}},
        {"no version", R"({"schema":"vlx-review-dismissals","entries":[{"filePath":"/x","outcome":"accepted"}]})", {}},
        {"other schema", R"({"schema":"vlx-rename-recipe","version":1,"entries":[{"filePath":"/x"}]})", {}},
        {"entries not a list", R"({"schema":"vlx-review-dismissals","version":1,"entries":{}})", {}},
        {"cut short", R"({"schema":"vlx-review-dismissals","version":1,"entries":[{"filePath":"/x")", {}},
        {"empty file", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        writeText(QDir(folder.path()).filePath(QStringLiteral("review_dismissals.json")), c.text);
        EXPECT_EQ(readAfresh(folder.path()), c.expected) << c.name;
    }
    // A folder without the file is the normal first start and reads like an empty document.
    QTemporaryDir empty;
    EXPECT_TRUE(readAfresh(empty.path()).isEmpty());
}

TEST(ReviewDismissals, DecisionsSurviveARestartAndFollowARename) {
    QTemporaryDir folder;
    const QString oldPath = QStringLiteral("/media/Shows/Andor/andor.s01e01.mkv");
    const QString newPath = QStringLiteral("/media/Shows/Andor/Andor - S01E01.mkv");
    {
        ReviewDismissalStore store(folder.path());
        // After this call the old episode path and x.mkv are Accepted, and the empty path must not
        // come back as an entry. X.mkv then gets its own Ignored entry, because paths differ by
        // case. The carry moves Accepted from the old episode path to the new one, and forgetting
        // x.mkv leaves X.mkv alone, so two entries remain.
        store.setReviewDecisions({oldPath, QString(), QStringLiteral("/media/x.mkv")}, Accepted);
        store.setReviewDecisions({QStringLiteral("/media/X.mkv")}, Ignored);
        store.carryReviewDecision(oldPath, newPath);
        store.forgetReviewDecisions({QStringLiteral("/media/x.mkv")});
    }
    const ReviewDecisions expected{{newPath, Accepted}, {QStringLiteral("/media/X.mkv"), Ignored}};
    EXPECT_EQ(readAfresh(folder.path()), expected);

    // The file names its schema and version, so the next start can tell it is ours.
    const auto text = vlx::readWholeFile(QDir(folder.path()).filePath(QStringLiteral("review_dismissals.json")));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains("\"schema\": \"vlx-review-dismissals\""));
    EXPECT_TRUE(text->contains("\"version\": 1"));
}

TEST(ReviewDismissals, CarryingWithoutADecisionWritesNothing) {
    QTemporaryDir folder;
    ReviewDismissalStore store(folder.path());
    store.carryReviewDecision(QStringLiteral("/media/a.mkv"), QStringLiteral("/media/b.mkv"));
    EXPECT_FALSE(QFile::exists(store.filePath()));
    store.setReviewDecisions({QStringLiteral("/media/a.mkv")}, Ignored);
    // With the file deleted, a write by one of the next three calls would show as the file coming
    // back. They carry a path onto itself, to an empty path, and from A.mkv, which has no decision
    // because the stored one is for a.mkv.
    QFile::remove(store.filePath());
    store.carryReviewDecision(QStringLiteral("/media/a.mkv"), QStringLiteral("/media/a.mkv"));
    store.carryReviewDecision(QStringLiteral("/media/a.mkv"), QString());
    store.carryReviewDecision(QStringLiteral("/media/A.mkv"), QStringLiteral("/media/b.mkv"));
    EXPECT_FALSE(QFile::exists(store.filePath()));
    // The file is gone at this point, so the decision comes from the store's memory, and the three
    // carries have not changed it.
    EXPECT_EQ(store.readReviewDismissals(), (ReviewDecisions{{QStringLiteral("/media/a.mkv"), Ignored}}));
}

TEST(ReviewDismissals, AVersionTwoDocumentIsReplacedByTheNextDecision) {
    QTemporaryDir folder;
    ReviewDismissalStore store(folder.path());
    writeText(store.filePath(),
              R"({"schema":"vlx-review-dismissals","version":2,"entries":[{"filePath":"/old","outcome":"accepted"}]})");
    EXPECT_TRUE(store.readReviewDismissals().isEmpty());
    // The store read the version 2 document as empty, so this write starts from nothing: /new is
    // the sole entry afterwards and /old is not merged in.
    store.setReviewDecisions({QStringLiteral("/new")}, Accepted);
    EXPECT_EQ(readAfresh(folder.path()), (ReviewDecisions{{QStringLiteral("/new"), Accepted}}));
}

TEST(ReviewDismissals, ConcurrentChangesLoseNothing) {
    QTemporaryDir folder;
    ReviewDismissalStore store(folder.path());
    store.setReviewDecisions({QStringLiteral("/media/forget-me.mkv"), QStringLiteral("/media/carry-me.mkv")}, Ignored);
    // Six threads with 40 paths each give 240 separate entries. Together with the carried path,
    // 241 decisions must remain, so one lost update makes the maps differ.
    constexpr int kThreads = 6;
    constexpr int kPerThread = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // are still running. The store is shared by reference and outlives the threads, which are
        // joined below.
        threads.emplace_back([&store, t] {
            for (int i = 0; i < kPerThread; ++i) {
                store.setReviewDecisions({QStringLiteral("/media/t%1/f%2.mkv").arg(t).arg(i)},
                                         i % 2 ? Accepted : Ignored);
            }
        });
    }
    // Forgetting and carrying run alongside the additions, since they change the same map. Both
    // paths were recorded before the threads started, so the outcome does not depend on which
    // thread runs first.
    threads.emplace_back([&store] { store.forgetReviewDecisions({QStringLiteral("/media/forget-me.mkv")}); });
    threads.emplace_back([&store] {
        store.carryReviewDecision(QStringLiteral("/media/carry-me.mkv"), QStringLiteral("/media/carried.mkv"));
    });
    for (auto& thread : threads) thread.join();

    ReviewDecisions expected{{QStringLiteral("/media/carried.mkv"), Ignored}};
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            expected.insert(QStringLiteral("/media/t%1/f%2.mkv").arg(t).arg(i), i % 2 ? Accepted : Ignored);
        }
    }
    EXPECT_EQ(store.readReviewDismissals(), expected);
    EXPECT_EQ(readAfresh(folder.path()), expected);  // the last write carried the newest map
}

// A child process records one decision after another; killed at a random
// moment, the file it leaves must hold either the decisions of one complete
// write: never a damaged or emptied document.
TEST(ReviewDismissals, AKillDuringAWriteLeavesTheOldOrTheNewDocument) {
    QTemporaryDir folder;
    const QString folderPath = folder.path();
    const auto pathOf = [](int i) {
        // Pads the number to five digits, so 7 gives "film 00007.mkv". Parent and child derive the
        // same path from the same index.
        return QStringLiteral("/media/Films/film %1.mkv").arg(i, 5, 10, QLatin1Char('0'));
    };
    int known = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReviewDismissalStore store(folderPath);
            // Carries on at the number of decisions already stored: after a round that left 25,
            // the child starts with index 25. The loop has no exit, so the child cannot fall
            // through into the parent's checks or the remaining tests. SIGKILL also runs no
            // destructors, so the child's copy of the temporary folder object does not delete the
            // directory the parent still needs.
            for (int i = static_cast<int>(store.readReviewDismissals().size());; ++i) {
                store.setReviewDecisions({pathOf(i)}, i % 3 ? Ignored : Accepted);
            }
        }
        // Waits 5 to 44 milliseconds, so the kill lands at a different point of the child's work
        // from round to round.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + QRandomGenerator::global()->bounded(40)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Confirms that the child died from a signal. A child that had ended by itself would not
        // have been interrupted while writing.
        ASSERT_TRUE(WIFSIGNALED(status));

        const ReviewDecisions read = readAfresh(folderPath);
        // The child only ever adds the next path, so any complete document
        // holds exactly the first n of them, and never fewer than before.
        ASSERT_GE(read.size(), known) << "round " << round;
        for (int i = 0; i < read.size(); ++i) {
            // Looking up indexes 0 to n-1 in a map of size n proves there is no gap and no foreign
            // path. The default of -1 equals neither decision, so a missing path fails instead of
            // passing as one of them. Index 3 must be Accepted, 4 and 5 Ignored.
            ASSERT_EQ(read.value(pathOf(i), ReviewDecision(-1)), i % 3 ? Ignored : Accepted)
                << "round " << round << ", entry " << i;
        }
        known = static_cast<int>(read.size());
    }
    // Without this, twelve rounds in which nothing was ever stored would pass, since an empty map
    // meets the checks above.
    EXPECT_GT(known, 0);
}

}  // namespace
