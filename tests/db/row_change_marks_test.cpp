// A connection's row-change marks, on the real encrypted file: a mark moves
// with every row change of its table, whether kept or not, and with nothing
// else, and no two connections give the same one.
#include "app/db/open_time_work.h"
#include "app/db/sqlite_connection.h"
#include "tests/db/db_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vlx;

// Opens an encrypted library file in a temporary folder, makes two small tables and compares the
// row-change marks of a table before and after statements run. A mark belongs to one connection
// and one table, and the tests only ask whether two marks are equal, never which is larger. One
// test runs a list of changes on a single connection; the other opens the same file twice and
// compares marks across the connections.
class RowChangeMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        connection = open();
        ASSERT_TRUE(connection);
        test::exec(*connection, "CREATE TABLE shows (id INTEGER PRIMARY KEY, name TEXT)");
        test::exec(*connection, "CREATE TABLE films (id INTEGER PRIMARY KEY, name TEXT)");
        test::exec(*connection, "INSERT INTO films (name) VALUES ('Dune')");
    }

    // Each call opens the same file, so a second call gives a second connection to the same data.
    // A failure is recorded and returns null, which callers must check before use.
    std::unique_ptr<SqliteConnection> open() {
        auto opened = openLibraryFile(dir.filePath(QStringLiteral("velmora.sqlite")), test::testKeyHex(), {});
        EXPECT_TRUE(opened.has_value()) << opened.error().message.toStdString();
        return opened ? std::move(*opened) : nullptr;
    }

    // Declared before the connection so that it is destroyed after it: the file is closed before
    // its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> connection;
};

TEST_F(RowChangeMarksTest, EveryRowChangeOfATableMovesItsMarkAndNothingElseDoes) {
    struct Case {
        const char* what;
        std::function<void(SqliteConnection&)> change;
        bool moves;
    };
    // The cases share one connection and build on each other, so their order matters. The insert
    // creates row 1, the update renames it and the last case deletes it by that id.
    const Case cases[] = {
        {"insert", [](SqliteConnection& c) { test::exec(c, "INSERT INTO shows (name) VALUES ('Kings Road')"); }, true},
        {"update", [](SqliteConnection& c) { test::exec(c, "UPDATE shows SET name = 'King''s Road'"); }, true},
        {"an update that matches no row",
         [](SqliteConnection& c) { test::exec(c, "UPDATE shows SET name = 'x' WHERE id = -1"); }, false},
        {"a read", [](SqliteConnection& c) { test::queryInt(c, "SELECT COUNT(*) FROM shows"); }, false},
        {"another table's change", [](SqliteConnection& c) { test::exec(c, "UPDATE films SET name = 'Dune II'"); },
         false},
        {"a change rolled back",
         [](SqliteConnection& c) {
             // The table ends as it began, yet the mark has moved. A moved mark therefore means
             // the rows may differ, not that they do.
             test::exec(c, "BEGIN");
             test::exec(c, "INSERT INTO shows (name) VALUES ('Harbour Lights')");
             test::exec(c, "ROLLBACK");
         },
         true},
        {"delete", [](SqliteConnection& c) { test::exec(c, "DELETE FROM shows WHERE id = 1"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read again for each case, so a move made by an earlier case is not counted here.
        const quint64 before = connection->rowChangeMark("shows");
        c.change(*connection);
        EXPECT_EQ(connection->rowChangeMark("shows") != before, c.moves);
    }
}

TEST_F(RowChangeMarksTest, NoTwoConnectionsGiveTheSameMark) {
    const quint64 unchangedTable = connection->rowChangeMark("shows");
    test::exec(*connection, "INSERT INTO shows (name) VALUES ('Kings Road')");
    const quint64 changedTable = connection->rowChangeMark("shows");
    // The first connection stays open, and the second changes no rows. Its marks must still differ
    // from those the first gave before and after its insert, so a remembered mark cannot match on
    // another connection.
    const auto second = open();
    ASSERT_TRUE(second);
    EXPECT_NE(second->rowChangeMark("shows"), unchangedTable);
    EXPECT_NE(second->rowChangeMark("shows"), changedTable);
    EXPECT_NE(second->rowChangeMark("films"), connection->rowChangeMark("films"));
}

}  // namespace
