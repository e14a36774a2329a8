/*
 * Runs the yard's item selections against a real library database, so that their conditions and
 * handling of long id lists are tested along with the stored form of the rows. Each test fills a
 * fresh library through add, keeps the returned ids, then compares them with what a selection
 * returns. The selections run inside database->run, which hands them the session they need.
 */
#include "app/yard/yard_selections.h"

#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::DbSession;
using vlx::MediaItem;

// Switching Yard rows in a real encrypted library.
class YardSelectionsTest : public ::testing::Test {
protected:
    // The folder must be declared before the database: members are built from top to bottom, so
    // its path exists when the library is opened, and they are destroyed in reverse, so this
    // reference to the library is released before the folder is deleted.
    QTemporaryDir dir;
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dir.path());

    // The name defaults to a usable one because approval depends on it. Pass std::nullopt for no
    // name and QString() for an empty one, which is a different stored value.
    qint64 add(const char* status, const char* type, std::optional<QString> newName = QStringLiteral("n.mkv")) {
        MediaItem item;
        // The counter gives each row its own path, f1.mkv, f2.mkv and so on. It starts again with
        // each test, because GoogleTest builds a new fixture object every time.
        item.originalPath = QStringLiteral("/media/in/f%1.mkv").arg(++files_);
        item.fileName = item.originalPath.section(u'/', -1);
        item.extension = QStringLiteral(".mkv");
        item.status = vlx::StoredYardStatus::fromText(QString::fromLatin1(status));
        item.type = vlx::StoredYardItemType::fromText(QString::fromLatin1(type));
        item.newName = std::move(newName);
        EXPECT_TRUE(vlx::saveMediaItem(*database, item));
        // Saving fills in the id of the local item, so it has to be read after the save.
        return item.id;
    }

    template <class F>
    std::vector<qint64> ids(F select) {
        // A failed query is reported with its message and then yields an empty list. EXPECT is
        // used because ASSERT cannot appear in a function that returns a value.
        auto rows = database->run(select);
        EXPECT_TRUE(rows) << (rows ? std::string() : rows.error().message.toStdString());
        std::vector<qint64> out;
        if (rows) {
            for (const MediaItem& item : *rows) out.push_back(item.id);
        }
        return out;
    }

private:
    int files_ = 0;
};

TEST_F(YardSelectionsTest, EachSelectionTakesItsItems) {
    const qint64 pendingTv = add("Pending", "TV");
    const qint64 reviewTv = add("Review", "TV");
    const qint64 reviewFilm = add("Review", "Movie");
    const qint64 readyTv = add("Ready", "TV");
    const qint64 error = add("Error", "Movie");
    const qint64 unsureUnnamed = add("Unsure", "Unknown", std::nullopt);
    const qint64 localReady = add("Local Ready", "TV", QString());
    const qint64 sidecar = add("Sidecar", "Movie", std::nullopt);
    add("Processing...", "TV");

    EXPECT_EQ(ids([](DbSession& s) { return vlx::yardItemsWithStatus(s, vlx::YardStatus::Pending); }),
              std::vector<qint64>{pendingTv});
    // The five are Pending, Review, Ready, Local Ready and Processing.... The next count covers
    // nine rows minus the one in Error, so the Sidecar row is included there.
    EXPECT_EQ(ids([](DbSession& s) { return vlx::tvYardItems(s); }).size(), 5u);
    EXPECT_EQ(ids([](DbSession& s) { return vlx::yardItemsNotInError(s); }).size(), 8u);
    EXPECT_EQ(*database->run([](DbSession& s) { return vlx::countYardItemsWithStatus(s, vlx::YardStatus::Error); }), 1);
    // The Unsure and Local Ready rows are missing because one has no name and the other an empty
    // name; Ready is missing because of its status.
    EXPECT_EQ(ids([](DbSession& s) { return vlx::approvableYardItems(s); }),
              (std::vector<qint64>{pendingTv, reviewTv, reviewFilm}));
    // Ready stands first in the request although it was added fourth, and the expected results
    // follow the order of adding.
    const QList<qint64> asked{readyTv, pendingTv, reviewTv, reviewFilm, error, sidecar, unsureUnnamed, localReady};
    // Both conditions count: the film in Review is not TV, and the TV rows in Ready and Local
    // Ready have a status that needs no look-up.
    EXPECT_EQ(ids([&](DbSession& s) { return vlx::tvYardItemsToLookUp(s, asked); }),
              (std::vector<qint64>{pendingTv, reviewTv}));
    EXPECT_EQ(ids([&](DbSession& s) { return vlx::readyYardItemsAmong(s, asked); }), std::vector<qint64>{readyTv});
    EXPECT_TRUE(ids([&](DbSession& s) { return vlx::readyYardItemsAmong(s, {pendingTv}); }).empty());
}

TEST_F(YardSelectionsTest, LongIdListsAreAskedInPieces) {
    const qint64 first = add("Ready", "TV");
    const qint64 second = add("Review", "TV");
    QList<qint64> asked;
    // These 2500 ids have no rows. The real ones come at the very end, so a selection that dropped
    // its last piece would find nothing, and the repeated id must still give one row.
    for (qint64 id = 5000; id < 7500; ++id) asked << id;
    asked << second << first << first;
    EXPECT_EQ(ids([&](DbSession& s) { return vlx::readyYardItemsAmong(s, asked); }), std::vector<qint64>{first});
    EXPECT_EQ(ids([&](DbSession& s) { return vlx::tvYardItemsToLookUp(s, asked); }), std::vector<qint64>{second});
}

}  // namespace
