// The files the user told Organise to leave alone, kept in organize_choices.json.
#include "app/yard/organise/organise_choices_store.h"
#include "app/yard/organise/organise_items.h"

#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using UnorderedJson = nlohmann::json;

// Drives the store against a real JSON document in a temporary folder. The tests plant a document
// with writeDocument or writeFile, load or change it through the store, then read the bytes back
// with written(). A second store on the same folder shows what reached the disk, as opposed to
// what the first one holds in memory. googletest builds a new fixture for each test, so no
// document carries over. The stores are locals or temporaries of the test bodies, so they are gone
// before the folder and the clock.
class OrganiseChoicesStoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no store runs on a folder that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file() const { return dir.filePath(u"organize_choices.json"_s); }
    void writeDocument(const UnorderedJson& document) const {
        test::writeFile(dir.path(), u"organize_choices.json"_s, QByteArray::fromStdString(document.dump()));
    }
    // parse throws on malformed text, so a half-written document fails the test instead of
    // comparing as empty.
    UnorderedJson written() const { return UnorderedJson::parse(test::readFile(file()).toStdString()); }

    QTemporaryDir dir;
    test::ManualClock clock;
};

TEST_F(OrganiseChoicesStoreTest, CleansIgnoredEntriesAndKeepsTheFirst20000) {
    UnorderedJson ignored = UnorderedJson::array({" /lib/Show/\u200bep1.mkv  ", 7, ""});
    for (int i = 0; i < 25000; ++i) ignored.push_back("/lib/f" + std::to_string(i));
    writeDocument({{"schema", "vlx-organize-choices"}, {"version", 1}, {"ignored", ignored}});
    const OrganiseChoices choices = OrganiseChoicesStore(dir.path(), clock).load();
    EXPECT_TRUE(choices.ignored.contains(u"/lib/Show/ep1.mkv"_s));
    EXPECT_TRUE(choices.ignored.contains(u"/lib/f19996"_s));
    EXPECT_FALSE(choices.ignored.contains(u"/lib/f19997"_s));
    // The limit counts raw entries, before bad ones are dropped: 3 + f0 to f19996 make 20000, and
    // leaving out 7 and "" gives 19998. Filtering first would have let f19997 in.
    EXPECT_EQ(choices.ignored.size(), 19998);
}

TEST_F(OrganiseChoicesStoreTest, GenreMembersAreCutDedupedAndCarriedThroughAWrite) {
    // The repeated "Drama" tells cutting and deduplication apart: the first 100 raw entries are
    // these three plus G0 to G96, and losing one duplicate leaves 99.
    UnorderedJson order = UnorderedJson::array({"Drama", "Comedy", "Drama"});
    for (int i = 0; i < 150; ++i) order.push_back("G" + std::to_string(i));
    const std::string longGenre(100, 'x');
    writeDocument({{"schema", "vlx-organize-choices"},
                   {"version", 1},
                   {"genreOverrides", {{"/lib/a.mkv", longGenre}, {"/lib/b.mkv", 5}}},
                   {"genreOrder", order}});
    OrganiseChoicesStore store(dir.path(), clock);
    const OrganiseChoices choices = store.load();
    // A name that is too long is shortened to 64 characters, while a value that is not a string
    // loses its whole entry.
    EXPECT_EQ(choices.genreOverrides.value(u"/lib/a.mkv"_s), QString(64, u'x'));
    EXPECT_FALSE(choices.genreOverrides.contains(u"/lib/b.mkv"_s));
    ASSERT_EQ(choices.genreOrder.size(), 99);
    EXPECT_EQ(choices.genreOrder.mid(0, 3), (QStringList{u"Drama"_s, u"Comedy"_s, u"G0"_s}));

    // Changing only the ignored list rewrites the whole document, so the genre members must come
    // through in their cleaned form. The paths are given unsorted and with an empty one, and are
    // stored sorted without it.
    store.ignoreFiles({u"/lib/z.mkv"_s, u"/lib/a.mkv"_s, u""_s});
    const UnorderedJson document = written();
    EXPECT_EQ(document["schema"], "vlx-organize-choices");
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["ignored"], UnorderedJson::array({"/lib/a.mkv", "/lib/z.mkv"}));
    EXPECT_EQ(document["genreOverrides"]["/lib/a.mkv"], std::string(64, 'x'));
    EXPECT_EQ(document["genreOrder"].size(), 99u);
    EXPECT_EQ(OrganiseChoicesStore(dir.path(), clock).load(), store.load());
}

TEST_F(OrganiseChoicesStoreTest, ForeignNewerMalformedAndOversizedDocumentsReadAsEmptyAndAreReplaced) {
    // The document is well formed and lists "/a" ahead of the 9 MiB filler, so an empty result can
    // come only from its size.
    const QByteArray oversized =
        QByteArray("{\"schema\":\"vlx-organize-choices\",\"version\":1,\"ignored\":[\"/a\"],\"x\":\"") +
        QByteArray(9 * 1024 * 1024, 'a') + "\"}";
    // Version 1.5 would pass as 1 if it were truncated to an integer. The whole documents all list
    // "/a", so accepting one by mistake shows up in the result.
    const QByteArray documents[] = {
        QByteArray::fromStdString(UnorderedJson{{"schema", "other"}, {"version", 1}, {"ignored", {"/a"}}}.dump()),
        QByteArray::fromStdString(UnorderedJson{{"schema", "vlx-organize-choices"}, {"version", 2}, {"ignored", {"/a"}}}.dump()),
        QByteArray::fromStdString(
            UnorderedJson{{"schema", "vlx-organize-choices"}, {"version", 1.5}, {"ignored", {"/a"}}}.dump()),
        "{\"schema\": \"vlx-organize-choices\", \"ignored\": [",
        oversized,
    };
    for (const QByteArray& content : documents) {
        test::writeFile(dir.path(), u"organize_choices.json"_s, content);
        OrganiseChoicesStore store(dir.path(), clock);
        EXPECT_EQ(store.load(), OrganiseChoices());
        store.ignoreFiles({u"/lib/kept.mkv"_s});
        // "/a" must not reappear: a refused document contributes nothing to the one that replaces
        // it.
        EXPECT_EQ(written()["ignored"], UnorderedJson::array({"/lib/kept.mkv"}));
    }
}

TEST_F(OrganiseChoicesStoreTest, MalformedDocumentIsLogged) {
    test::writeFile(dir.path(), u"organize_choices.json"_s, "not json");
    // The capture has to exist before load() runs, since the message is written during the call.
    test::LogCapture log;
    EXPECT_EQ(OrganiseChoicesStore(dir.path(), clock).load(), OrganiseChoices());
    EXPECT_TRUE(log.contains(u"OrganiseChoicesStore: unreadable: "_s));
}

TEST_F(OrganiseChoicesStoreTest, LetterCaseNamesAnotherFile) {
    OrganiseChoicesStore store(dir.path(), clock);
    store.ignoreFiles({u"/lib/Show/ep.mkv"_s});
    // The cleaned path must match exactly. "show" leaves the entry for "Show" in place, while
    // "/./" is cleaned away and so removes it.
    EXPECT_EQ(store.unignoreFiles({u"/lib/show/ep.mkv"_s}).ignored, QSet<QString>{u"/lib/Show/ep.mkv"_s});
    EXPECT_TRUE(store.unignoreFiles({u"/lib/Show/./ep.mkv"_s}).ignored.isEmpty());
}

TEST_F(OrganiseChoicesStoreTest, AFolderInTheWayIsNotWrittenOverAndTheChangeStaysInMemory) {
    // The document's path is a folder: it cannot be read, so it must not be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"organize_choices.json"_s));
    test::LogCapture log;
    OrganiseChoicesStore store(dir.path(), clock);
    // The returned choices hold the change although the write fails, so the caller still sees the
    // file as ignored.
    EXPECT_EQ(store.ignoreFiles({u"/lib/a.mkv"_s}).ignored, QSet<QString>{u"/lib/a.mkv"_s});
    EXPECT_TRUE(log.contains(u"OrganiseChoicesStore: write failed: "_s));
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// Screens change the list from the UI thread without waiting: the changes run
// on the store's thread in the order they were asked for, so the last one asked
// for is the one stored, even when many wait their turn.
TEST_F(OrganiseChoicesStoreTest, ChangesInTheBackgroundLandInTheOrderTheyWereAsked) {
    OrganiseChoicesStore store(dir.path(), clock);
    const QString path = u"/lib/Show/ep.mkv"_s;
    QList<QFuture<OrganiseChoices>> changes;
    // Even turns ignore the path and odd turns stop ignoring it. Turn 49 is odd, so the extra call
    // after the loop is what leaves the path ignored.
    for (int turn = 0; turn < 50; ++turn) changes << store.ignoreFilesInBackground({path}, turn % 2 == 0);
    changes << store.ignoreFilesInBackground({path}, true);
    for (QFuture<OrganiseChoices>& change : changes) change.waitForFinished();

    EXPECT_EQ(changes.back().result().ignored, QSet<QString>{path});
    // A future carries the list as it stood after its own change, not the final one: turn 1 has
    // just removed the path.
    EXPECT_TRUE(changes[1].result().ignored.isEmpty());
    EXPECT_EQ(store.loadInBackground().result().ignored, QSet<QString>{path});
    // A new store has no memory of the changes, so this reads what was written to disk.
    EXPECT_EQ(OrganiseChoicesStore(dir.path(), clock).load().ignored, QSet<QString>{path});
}

}  // namespace
}  // namespace vlx
