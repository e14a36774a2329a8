// The chosen names of a real encrypted library, kept between reads until a table they come
// from changes.
#include "app/naming/chosen_names_cache.h"
#include "app/naming/chosen_names.h"
#include "app/db/row_writes.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class ChosenNamesCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    void TearDown() override {
        if (database) (void)closeLibraryDatabase(database);
    }

    void chooseShowName(qint64 tvdbId, const QString& name) {
        TitleOverridesCompanion chosen;
        chosen.kind = u"show"_s;
        chosen.tvdbId = tvdbId;
        chosen.name = name;
        chosen.origin = u"typed"_s;
        chosen.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
        auto stored = database->run([&](DbSession& session) {
            return insertRow(session, TitleOverrides::definition(), TitleOverrides::cells(chosen), InsertMode::Plain);
        });
        ASSERT_TRUE(stored.has_value());
    }
    std::optional<QString> chosenShow(qint64 tvdbId) {
        const auto names = readChosenNames(*database, u"Test"_s);
        return names ? names->showName(tvdbId, std::nullopt) : std::nullopt;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(ChosenNamesCacheTest, KeepsTheNamesUntilAWriteToTheirTablesEnds) {
    chooseShowName(1, u"First"_s);
    EXPECT_EQ(chosenShow(1), u"First"_s);
    EXPECT_EQ(ChosenNamesCache::of(*database), ChosenNamesCache::of(*database));

    // A row put in without naming its table (no change notice) is not seen: the kept names answer.
    const auto unnoticed = database->run([](DbSession& session) {
        return session.execute("INSERT INTO title_overrides (kind, tvdb_id, name, origin, updated_at) "
                               "VALUES ('show', 2, 'Second', 'typed', 1772366400)");
    });
    ASSERT_TRUE(unnoticed.has_value()) << unnoticed.error().message.toStdString();
    EXPECT_EQ(chosenShow(2), std::nullopt);
    const auto elsewhere = database->run([](DbSession& session) {
        return session.execute("CREATE TABLE unrelated (x INTEGER)", {}, {TableChange{u"unrelated"_s}});
    });
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_EQ(chosenShow(2), std::nullopt) << "a table the names do not come from leaves them kept";

    // A noted write of one of their tables drops them at once, without waiting for the event loop.
    const auto noticed = database->run([](DbSession& session) {
        return session.execute("UPDATE title_overrides SET name = 'Renamed' WHERE tvdb_id = 1", {},
                               {TableChange{u"title_overrides"_s}});
    });
    ASSERT_TRUE(noticed.has_value());
    EXPECT_EQ(chosenShow(1), u"Renamed"_s);
    EXPECT_EQ(chosenShow(2), u"Second"_s);
}

TEST_F(ChosenNamesCacheTest, AClosedDatabaseGivesNoNamesAndLosesItsCache) {
    EXPECT_TRUE(readChosenNames(*database, u"Test"_s).has_value());
    const std::weak_ptr<ChosenNamesCache> before = ChosenNamesCache::of(*database);
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    EXPECT_TRUE(before.expired());
    EXPECT_FALSE(readChosenNames(*database, u"Test"_s).has_value());
}

TEST_F(ChosenNamesCacheTest, ADatabaseThatGoesWithoutClosingLosesItsCache) {
    // Another database may later be made at the same address; it must not find these names.
    chooseShowName(1, u"First"_s);
    EXPECT_EQ(chosenShow(1), u"First"_s);
    const std::weak_ptr<ChosenNamesCache> before = ChosenNamesCache::of(*database);
    database.reset();
    EXPECT_TRUE(before.expired());
}

}  // namespace
}  // namespace vlx
