// The folder-name check over a real library, and the document that keeps its result.
#include "app/yard/folder_names/folder_name_check.h"
#include "app/yard/folder_names/folder_suggestion_store.h"

#include "app/db/db_session.h"
#include "app/db/sql_value.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QString storePath(const QTemporaryDir& dir) {
    return dir.filePath(u"folder_suggestions.json"_s);
}

// Truncating keeps the tail of a longer earlier document from surviving behind a shorter one. The
// file is closed when the function returns, so the text is on hand for the read that follows.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The two samples differ in priority, category and kind of change, so a round trip that lost or
// fixed any of these would show up.
const FolderSuggestion kHeat{u"Heat"_s,           u"Heat (1995)"_s, u"Adding year"_s, FolderSuggestionPriority::High,
                             u"disambiguation"_s, u"/m/Heat"_s};
const FolderSuggestion kFargo{u"Fargo"_s,     u"Fargo {tmdb-1}"_s, u"hint"_s, FolderSuggestionPriority::Low,
                              u"tmdb_hint"_s, u"/tv/Fargo"_s};

// Reading before anything is written gives no value instead of an empty list, which is how a
// caller tells "never checked" from "nothing found".
TEST(FolderSuggestionStore, WritesAWholeDocumentAndReadsItBack) {
    QTemporaryDir dir;
    const FolderSuggestionStore store(storePath(dir));
    EXPECT_FALSE(store.read().has_value());
    const QDateTime checkedAt = QDateTime(QDate(2026, 5, 1), QTime(8, 30), Qt::LocalTime);
    ASSERT_TRUE(store.write(checkedAt, {kHeat, kFargo}));
    const auto stored = store.read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->checkedAt, checkedAt);
    EXPECT_EQ(stored->suggestions, (std::vector<FolderSuggestion>{kHeat, kFargo}));
    // The document is the only file in the folder after a write, so no temporary file may be left
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"folder_suggestions.json"_s});
    QFile file(storePath(dir));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The order of the keys is part of the format. A QJsonObject sorts its keys, which would put
    // checkedAt first.
    EXPECT_TRUE(text.indexOf("\"schema\"") < text.indexOf("\"version\"") &&
                text.indexOf("\"version\"") < text.indexOf("\"checkedAt\"") &&
                text.indexOf("\"checkedAt\"") < text.indexOf("\"suggestions\""));
    // The time is stored in UTC, marked by the Z, although it was given and is read back as local
    // time.
    EXPECT_TRUE(text.contains("Z\""));
}

// Each document has one thing wrong: a newer version, no checkedAt, another schema, suggestions
// that are not an array, and text that is not valid JSON. One such fault discards the whole
// document, unlike a bad entry inside a good one.
TEST(FolderSuggestionStore, ForeignNewerOrDamagedDocumentsLoadNothing) {
    QTemporaryDir dir;
    const FolderSuggestionStore store(storePath(dir));
    const QByteArray documents[] = {
        R"({"schema":"vlx-folder-suggestions","version":2,"checkedAt":"2026-05-01T08:00:00Z","suggestions":[]})",
        R"({"schema":"vlx-folder-suggestions","version":1,"suggestions":[]})",
        R"({"schema":"other","version":1,"checkedAt":"2026-05-01T08:00:00Z","suggestions":[]})",
        R"({"schema":"vlx-folder-suggestions","version":1,"checkedAt":"2026-05-01T08:00:00Z","suggestions":{}})",
        R"([1,2)",
    };
    for (const QByteArray& document : documents) {
        writeText(storePath(dir), document);
        EXPECT_FALSE(store.read().has_value()) << document.toStdString();
    }
}

// X has no reason and 7 is not an object, so both are dropped without losing the rest. Y is kept:
// its unknown priority "urgent" becomes High and its missing category an empty text.
TEST(FolderSuggestionStore, EntriesThatAreNotProposalsAreSkippedAndGapsGetDefaults) {
    QTemporaryDir dir;
    writeText(storePath(dir), R"json({"schema":"vlx-folder-suggestions","version":1,"checkedAt":"2026-05-01T08:00:00Z",
        "suggestions":[{"folderPath":"/a/X","currentName":"X","suggestedName":"X (2001)"},
                       {"folderPath":"/a/Y","currentName":"Y","suggestedName":"Y (2002)","reason":"r","priority":"urgent"},
                       7]})json");
    const auto stored = FolderSuggestionStore(storePath(dir)).read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->checkedAt, QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC).toLocalTime());
    ASSERT_EQ(stored->suggestions.size(), 1u);
    EXPECT_EQ(stored->suggestions[0].currentName, u"Y"_s);
    EXPECT_EQ(stored->suggestions[0].priority, FolderSuggestionPriority::High);
    EXPECT_EQ(stored->suggestions[0].category, QString());
}

// The video exists on disk from the start, but the library has no row for it until addHeat runs,
// so a test that skips addHeat checks an empty library.
class FolderNameCheck : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(files.filePath(u"films/Heat"_s));
        QFile video(files.filePath(u"films/Heat/heat.mkv"_s));
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    }

    // The row says 1995 while the folder is just "Heat", and that difference is what the check
    // turns into the proposal "Heat (1995)". The path is bound as a value because the temporary
    // folder differs on each run.
    void addHeat() {
        const QString file = files.filePath(u"films/Heat/heat.mkv"_s);
        const auto added = database->run([&](DbSession& session) {
            return session.execute(
                "INSERT INTO library_movies (file_path, file_name, extension, title, tmdb_id, year) "
                "VALUES (?, 'heat.mkv', '.mkv', 'Heat', 949, '1995')",
                {toSqlValue(file)});
        });
        ASSERT_TRUE(added.has_value());
    }

    // The wait keeps the event loop running, so work queued to the test's thread can proceed. An
    // exception from the check would come out of result().
    std::vector<FolderSuggestion> check(FolderSuggestionNotifier& notifier) {
        QFuture<std::vector<FolderSuggestion>> future = notifier.scanFolderNames();
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
        return future.result();
    }

    // Has to stay above the database, whose initialiser uses this path: members are initialised in
    // the order they are declared.
    QTemporaryDir dataDir;
    QTemporaryDir files;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dataDir.path());
};

// Before the check there is no list; afterwards there is an empty one with a time. Both look empty
// on their own, so hasCheckedResult and the stored document tell them apart.
TEST_F(FolderNameCheck, AnEmptyLibraryStoresAnEmptyCheckedList) {
    FolderSuggestionNotifier notifier(database, FolderSuggestionStore(storePath(dataDir)));
    EXPECT_FALSE(notifier.state().suggestions.has_value());
    EXPECT_FALSE(notifier.hasCheckedResult());
    EXPECT_TRUE(check(notifier).empty());
    const FolderSuggestionState state = notifier.state();
    ASSERT_TRUE(state.suggestions.has_value());
    EXPECT_TRUE(state.suggestions->empty());
    EXPECT_TRUE(state.checkedAt.has_value());
    EXPECT_FALSE(state.checking);
    EXPECT_TRUE(notifier.hasCheckedResult());
    ASSERT_TRUE(FolderSuggestionStore(storePath(dataDir)).read().has_value());
}

// Follows one proposal through its life: found, published, stored, loaded by a second notifier
// from the same document, then forgotten both in memory and on disk.
TEST_F(FolderNameCheck, ACheckPublishesStoresAndALaterStartLoadsIt) {
    addHeat();
    const QString folder = files.filePath(u"films/Heat"_s);
    {
        FolderSuggestionNotifier notifier(database, FolderSuggestionStore(storePath(dataDir)));
        QSignalSpy changed(&notifier, &FolderSuggestionNotifier::stateChanged);
        const auto found = check(notifier);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].suggestedName, u"Heat (1995)"_s);
        EXPECT_EQ(found[0].folderPath, folder);
        // The future can be finished before the signals have been delivered, so the count is
        // waited for. At least two changes are expected in one check.
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() >= 2; }, 5000));
        EXPECT_EQ(notifier.state().suggestions, found);
    }
    // Built after the first notifier is gone and given no check of its own, so what it holds can
    // only come from the stored document.
    FolderSuggestionNotifier restarted(database, FolderSuggestionStore(storePath(dataDir)));
    ASSERT_TRUE(restarted.hasCheckedResult());
    ASSERT_TRUE(restarted.state().suggestions.has_value());
    EXPECT_EQ(restarted.state().suggestions->size(), 1u);

    // Folder paths are compared as exact text: with a slash at the end nothing matches and the
    // proposal stays. Its write is waited for before the next request.
    QFuture<bool> stored = restarted.forgetFolderSuggestions(folder + u"/"_s);
    EXPECT_EQ(restarted.state().suggestions->size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, 5000));
    // The list shows the change at once; the disk gets it from a worker.
    stored = restarted.forgetFolderSuggestions(folder);
    EXPECT_TRUE(restarted.state().suggestions->empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, 5000));
    EXPECT_TRUE(stored.result());
    EXPECT_TRUE(FolderSuggestionStore(storePath(dataDir)).read()->suggestions.empty());
}

// The rule run is held at a gate, so the second request surely arrives while the first is still
// under way. No check had finished before, so the previous list it gets is empty.
TEST_F(FolderNameCheck, ASecondRequestDuringACheckGetsThePreviousListAtOnce) {
    // The gate, its future and the counter are declared before the notifier and so outlive it,
    // which matters because the rule function holds them by reference.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> runs = 0;
    FolderSuggestionNotifier notifier(database, FolderSuggestionStore(storePath(dataDir)), nullptr,
                                      [&](FolderRuleInput) {
                                          ++runs;
                                          // The limit lets the worker go on after ten seconds, so
                                          // a test that stops early does not leave it waiting for
                                          // good.
                                          released.wait_for(std::chrono::seconds(10));
                                          return std::vector<FolderSuggestion>{kHeat};
                                      });
    auto first = notifier.scanFolderNames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.state().checking; }, 5000));
    auto second = notifier.scanFolderNames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isFinished(); }, 5000));
    EXPECT_TRUE(second.result().empty());
    // Still held at the gate, which shows that the second answer did not come from the first
    // check's result.
    EXPECT_FALSE(first.isFinished());
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 10000));
    EXPECT_EQ(first.result(), std::vector<FolderSuggestion>{kHeat});
    // The second request started no rule run of its own.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(notifier.state().checking);
}

// The exception thrown on the worker is carried by the future and thrown again to whoever waits on
// it. A failed check clears the checking flag but leaves the list unset, so it cannot pass for a
// check that found nothing.
TEST_F(FolderNameCheck, AFailedRuleRunEndsTheCheckWithItsError) {
    FolderSuggestionNotifier notifier(
        database, FolderSuggestionStore(storePath(dataDir)), nullptr,
        [](FolderRuleInput) -> std::vector<FolderSuggestion> { throw std::runtime_error("disk gone"); });
    auto future = notifier.scanFolderNames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    EXPECT_THROW(future.waitForFinished(), std::runtime_error);
    EXPECT_FALSE(notifier.state().checking);
    EXPECT_FALSE(notifier.state().suggestions.has_value());
}

}  // namespace
}  // namespace vlx
