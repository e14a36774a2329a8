// The chosen names of a real encrypted library, kept between reads until a table they come
// from changes.
#include "app/naming/chosen_names_cache.h"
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
    void TearDown() override { (void)closeLibraryDatabase(database); }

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
        const auto names = loadChosenNames(database, u"Test"_s);
        return names ? names->showName(tvdbId, std::nullopt) : std::nullopt;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(ChosenNamesCacheTest, KeepsTheNamesUntilTheirTableChanges) {
    chooseShowName(1, u"First"_s);
    EXPECT_EQ(chosenShow(1), u"First"_s);
    EXPECT_EQ(ChosenNamesCache::of(database), ChosenNamesCache::of(database));

    // The change notice comes through the event loop: until it is delivered the kept
    // snapshot answers, without the new name.
    chooseShowName(2, u"Second"_s);
    EXPECT_EQ(chosenShow(2), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosenShow(2) == u"Second"_s; }, 5000));
    EXPECT_EQ(chosenShow(1), u"First"_s);
}

TEST_F(ChosenNamesCacheTest, AClosedDatabaseGivesNoNamesAndLosesItsCache) {
    EXPECT_TRUE(loadChosenNames(database, u"Test"_s).has_value());
    const std::weak_ptr<ChosenNamesCache> before = ChosenNamesCache::of(database);
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    EXPECT_TRUE(before.expired());
    EXPECT_FALSE(loadChosenNames(database, u"Test"_s).has_value());
}

}  // namespace
}  // namespace vlx
