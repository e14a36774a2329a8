// Texts bound to one statement share one buffer; each reads back as it was
// bound, whatever its script, and an empty text stays text, never NULL.
#include "app/db/sqlite_connection.h"
#include "tests/db/db_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// All rows go in with a single INSERT, so every text is bound at the same time as the others. A
// text whose place or length in the buffer was wrong would read back as part of a neighbour.
TEST(BoundText, EveryTextOfOneStatementReadsBackAsBound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto connection = test::openKeyed(dir.filePath(QStringLiteral("texts.sqlite")), test::testKeyHex());
    ASSERT_TRUE(connection);
    // The body column has no declared type, so SQLite stores each value in the type it was bound
    // with and a wrong binding shows on reading.
    test::exec(*connection, "CREATE TABLE texts (id INTEGER PRIMARY KEY, body)");

    // Row 1 is a null QString and row 6 an empty one. The long text stands before the last, so
    // what follows it is checked as well.
    const QStringList texts{QStringLiteral("Plain ASCII"),
                            QString(),
                            QStringLiteral("Amélie à la Crème Brûlée"),
                            QStringLiteral("東京物語 第1話"),
                            QStringLiteral("Emoji 🎬 beside an é"),
                            QString(3000, QLatin1Char('x')),
                            QStringLiteral("")};
    QByteArray sql = "INSERT INTO texts (id, body) VALUES ";
    SqlParams params;
    for (int i = 0; i < texts.size(); ++i) {
        sql += i == 0 ? "(?, ?)" : ", (?, ?)";
        params.push_back(qint64{i});
        params.push_back(texts[i]);
    }
    test::exec(*connection, sql, params);
    // A number bound between texts keeps its place as well.
    test::exec(*connection, "INSERT INTO texts (id, body) VALUES (?, ?)", {qint64{100}, qint64{42}});

    for (int i = 0; i < texts.size(); ++i) {
        auto read = connection->queryValue("SELECT body FROM texts WHERE id = ?", {qint64{i}});
        ASSERT_TRUE(read.has_value() && read->has_value()) << "row " << i;
        const auto* text = std::get_if<QString>(&**read);
        // Checked apart from the content, because a value of another type has no text to compare.
        ASSERT_NE(text, nullptr) << "row " << i << " is not text";
        EXPECT_EQ(*text, texts[i]) << "row " << i;
    }
    // QString compares null and empty as equal, so the comparison above can't tell them apart; the
    // stored type of row 1 can.
    auto typeOfEmpty = connection->queryValue("SELECT typeof(body) FROM texts WHERE id = 1");
    ASSERT_TRUE(typeOfEmpty.has_value() && typeOfEmpty->has_value());
    EXPECT_EQ(std::get<QString>(**typeOfEmpty), QStringLiteral("text"));
    auto number = connection->queryValue("SELECT body FROM texts WHERE id = 100");
    ASSERT_TRUE(number.has_value() && number->has_value());
    EXPECT_EQ(std::get<qint64>(**number), 42);
}

}  // namespace
