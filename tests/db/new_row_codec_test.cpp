// New rows encoded straight from records: the same columns, values and
// refusals as the cells of the records' companions give, and stored alike.
#include "app/db/new_row_codec.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_table_fixture.h"
#include "tests/db/sample_table.h"

namespace {

using namespace vlx;
using namespace vlx::test;

// The row as its statement binds it, one text per present column.
QStringList boundText(const EncodedNewRow& row, const TableDef& table) {
    QStringList parts;
    // Two positions advance side by side: column walks the declaration, while value walks the
    // bound values, which exist for present columns only. If columns 0 and 2 are present, value 1
    // belongs to column 2, so value must not move on for an absent column.
    std::size_t value = 0;
    for (std::size_t column = 0; column < table.columns().size(); ++column) {
        if (!row.hasColumn(column)) continue;
        const BoundValues& values = row.values();
        QString text = QString::fromUtf8(table.columns()[column].sqlName) + QLatin1Char('=');
        switch (values.kind(value)) {
            case BoundValues::Kind::Null:
                text += QStringLiteral("NULL");
                break;
            case BoundValues::Kind::Integer:
                text += QStringLiteral("int ") + QString::number(values.integer(value));
                break;
            case BoundValues::Kind::Real:
                // Seventeen significant digits tell any two different doubles apart, so even a
                // difference in the last bit shows up in the comparison.
                text += QStringLiteral("real ") + QString::number(values.real(value), 'g', 17);
                break;
            case BoundValues::Kind::Text:
                // Hex shows the exact bytes, so texts that merely look alike do not pass as equal.
                // An empty text gives "text " with nothing after it and stays distinct from NULL.
                text += QStringLiteral("text ") + QString::fromLatin1(values.text(value).toByteArray().toHex());
                break;
        }
        parts << text;
        ++value;
    }
    // A value left over here would mean that the row's column marks and its bound values do not
    // agree.
    EXPECT_EQ(value, row.values().size());
    return parts;
}

class NewRowCodec : public LibraryFileTest {
protected:
    // Every column but the id of the table's only row, as SQLite quotes it.
    template <class Table>
    QString storedQuoted() {
        // quote() writes each value as an SQL literal, so the number 5 and the text '5' come out
        // differently. It also turns NULL into the word NULL; a bare NULL would make the whole
        // concatenation NULL.
        QStringList columns;
        for (const ColumnDef& column : Table::definition().columns()) {
            // The id is handed out by the database, and two inserts of the same record need not
            // receive the same one.
            if (!column.sqlDefault.isAutoId()) {
                columns << QStringLiteral("quote(\"%1\")").arg(QString::fromUtf8(column.sqlName));
            }
        }
        const QString sql = QStringLiteral("SELECT %1 FROM \"%2\"")
                                .arg(columns.join(QStringLiteral(" || ',' || ")), Table::definition().sqlName());
        auto read = db().queryValue(sql.toUtf8());
        EXPECT_TRUE(read && *read);
        return read && *read ? sqlValueText(**read) : QString();
    }

    // A record encoded straight and through its companion's cells binds the
    // same values and, written, stores the same row.
    template <class Table>
    void expectStoredAlike(const typename Table::Row& record) {
        const TableDef& table = Table::definition();
        auto straight = encodeNewRow(record);
        auto viaCells = EncodedNewRow::encode(table, Table::cells(Table::asCompanion(record)));
        ASSERT_TRUE(straight.has_value()) << straight.error().message.toStdString();
        ASSERT_TRUE(viaCells.has_value());
        // Comparing the bound values first covers the id as well, which the comparison of stored
        // rows leaves out.
        EXPECT_EQ(boundText(*straight, table), boundText(*viaCells, table));

        QString stored[2];
        for (int i = 0; i < 2; ++i) {
            // The row made through the cells goes in first and serves as the reference for the one
            // encoded straight.
            const std::vector<EncodedNewRow> rows{i == 0 ? *viaCells : *straight};
            ASSERT_TRUE(db().transaction([&] { return insertEncodedRows(db(), table, rows, InsertMode::Plain); }));
            stored[i] = storedQuoted<Table>();
            // The table has to be empty again before the second pass: storedQuoted reads without a
            // condition and expects a single row, and the unique file path indexes of episodes and
            // movies would refuse the same path twice.
            ASSERT_TRUE(db().write("DELETE FROM \"" + table.sqlName().toUtf8() + '"', {}, {}));
        }
        EXPECT_EQ(stored[0], stored[1]);
    }
};

// Works for all three record types because they share these member names. The null and the empty
// text are set on purpose, as an encoder could easily treat one of them as NULL.
template <class Row>
void giveTexts(Row& record, const QString& path) {
    record.filePath = path;
    record.displayPath = QString();  // a null text is still a text
    record.fileName = QStringLiteral("");
}

TEST_F(NewRowCodec, RecordsOfTheScansTablesAreStoredAsTheirCellsStoreThem) {
    // Holds characters of two, three and four bytes in UTF-8, so a length counted in characters
    // instead of bytes would show.
    const QString path = QStringLiteral("/tv/東京物語/Amélie 🎬 S01E02.mkv");
    LibraryEpisode filledEpisode = VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS);
    giveTexts(filledEpisode, path);
    LibraryEpisode bareEpisode;
    bareEpisode.filePath = path;
    bareEpisode.id = 77;  // an id already assigned is written
    LibraryMovie filledMovie = VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS);
    giveTexts(filledMovie, path);
    LibraryMediaItem filledItem = VLX_TEST_FILLED(LibraryMediaItem, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS);
    giveTexts(filledItem, path);
    LibraryMediaItem bareItem;
    bareItem.filePath = path;

    expectStoredAlike<LibraryEpisodes>(filledEpisode);
    expectStoredAlike<LibraryEpisodes>(bareEpisode);
    expectStoredAlike<LibraryMovies>(filledMovie);
    // A record with nothing set at all, not even a path, still has to be encoded the same way by
    // both routes.
    expectStoredAlike<LibraryMovies>(LibraryMovie{});
    expectStoredAlike<LibraryMediaItems>(filledItem);
    expectStoredAlike<LibraryMediaItems>(bareItem);
}

TEST(NewRowRefusal, ARefusedRecordIsRefusedAsItsCellsAre) {
    Sample tooLong;
    tooLong.preservedPath = QStringLiteral("/b");
    tooLong.name = QStringLiteral("sixsix");
    // Copied from the other record so that the two differ in the name alone, and the refusal can
    // only come from its length.
    Sample tooShort = tooLong;
    tooShort.name = QString();
    for (const Sample& record : {tooLong, tooShort}) {
        const auto straight = encodeNewRow(record);
        const auto viaCells =
            EncodedNewRow::encode(Samples::definition(), Samples::cells(Samples::asCompanion(record)));
        ASSERT_FALSE(straight.has_value());
        ASSERT_FALSE(viaCells.has_value());
        // The test opens no database, so the refusal comes from the encoding itself, before any
        // statement runs.
        EXPECT_EQ(straight.error().kind, DbError::Kind::RefusedWrite);
        EXPECT_EQ(straight.error().message, viaCells.error().message);
    }
    Sample fitting = tooLong;
    // Five characters are accepted where the six of "sixsix" were refused, which puts the upper
    // limit between them.
    fitting.name = QStringLiteral("five5");
    EXPECT_TRUE(encodeNewRow(fitting).has_value());
}

}  // namespace
