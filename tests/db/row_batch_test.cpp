// Batches of new rows: list order and refusals hold when rows share statements.
#include "app/db/row_writes.h"
#include "tests/db/db_test_support.h"
#include "tests/db/sample_file_fixture.h"
#include "tests/db/sample_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

namespace {

using namespace vlx;
using namespace Qt::StringLiterals;
using vlx::test::Samples;

class RowBatch : public test::SampleFileTest {
protected:
    static ColumnCells sample(const QString& path, const QString& note, std::optional<QString> name = {}) {
        test::Sample row;
        row.preservedPath = path;
        row.note = note;
        row.name = std::move(name);
        return Samples::cells(Samples::asCompanion(row));
    }
    QStringList notes() {
        auto rows = session->select<Samples>("SELECT * FROM samples ORDER BY preserved_path");
        EXPECT_TRUE(rows.has_value());
        QStringList found;
        if (rows) {
            for (const test::Sample& row : *rows) found << row.preservedPath + QLatin1Char('=') + row.note;
        }
        return found;
    }
};

struct OrderCase {
    const char* name;
    InsertMode mode;
    QStringList kept;
};

class RowBatchOrder : public RowBatch, public ::testing::WithParamInterface<OrderCase> {};

// Two rows with one key, each pair once with the same columns and once with
// different ones: ignoring keeps the first, replacing keeps the last.
TEST_P(RowBatchOrder, RowsWithOneKeyMeetInListOrder) {
    const std::vector<ColumnCells> rows{sample(QStringLiteral("/a"), QStringLiteral("first")),
                                        sample(QStringLiteral("/a"), QStringLiteral("second"), QStringLiteral("x")),
                                        sample(QStringLiteral("/b"), QStringLiteral("third")),
                                        sample(QStringLiteral("/b"), QStringLiteral("fourth"))};
    ASSERT_TRUE(saveRowsBatch(*session, Samples::definition(), rows, GetParam().mode));
    EXPECT_EQ(notes(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RowBatchOrder,
    ::testing::Values(
        OrderCase{"ignore", InsertMode::OrIgnore, {QStringLiteral("/a=first"), QStringLiteral("/b=third")}},
        OrderCase{"replace", InsertMode::OrReplace, {QStringLiteral("/a=second"), QStringLiteral("/b=fourth")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowBatch, ARefusedRowLeavesTheWholeBatchUnwritten) {
    const std::vector<ColumnCells> rows{
        sample(QStringLiteral("/a"), QStringLiteral("kept?")),
        sample(QStringLiteral("/b"), QStringLiteral("too long"), QStringLiteral("sixsix"))};
    const auto saved = saveRowsBatch(*session, Samples::definition(), rows, InsertMode::OrIgnore);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, DbError::Kind::RefusedWrite);
    EXPECT_TRUE(notes().isEmpty());
}

// Rows checked and bound on another thread are written as their cells say:
// in list order, across several statements, a run of rows that leaves a
// column out between them (so its default applies), every text as it was.
TEST_F(RowBatch, RowsBoundOnAnotherThreadAreWrittenAsTheirCells) {
    const TableDef& table = Samples::definition();
    const auto score = static_cast<std::size_t>(table.columnIndex(u"score"));
    struct Expected {
        QString path;
        QString note;
        double score;
    };
    std::vector<Expected> expected;
    std::vector<EncodedNewRow> rows;
    std::thread([&] {
        // Enough rows that both runs span more than one statement.
        for (int i = 0; i < 600; ++i) {
            const QString path = QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0'));
            const QString note = i % 3 == 0 ? QStringLiteral("Crème 東京 🎬 %1").arg(i) : QString();
            ColumnCells cells = sample(path, note);
            if (i >= 400) {
                cells[score].state = ColumnCell::State::Absent;
            } else {
                cells[score] = {ColumnCell::State::Value, SqlValue{i / 4.0}};
            }
            auto encoded = EncodedNewRow::encode(table, cells);
            ASSERT_TRUE(encoded.has_value());
            rows.push_back(std::move(*encoded));
            expected.push_back({path, note, i >= 400 ? 0.5 : i / 4.0});
        }
    }).join();
    ASSERT_EQ(rows.size(), 600u);

    ASSERT_TRUE(session->transaction([&] { return insertEncodedRows(*session, table, rows, InsertMode::OrIgnore); }));
    auto stored = session->select<Samples>("SELECT * FROM samples ORDER BY id");
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*stored)[i].preservedPath, expected[i].path) << i;
        EXPECT_EQ((*stored)[i].note, expected[i].note) << i;
        EXPECT_EQ((*stored)[i].score, expected[i].score) << i;
    }
}

// Rows given ids take them in list order, across statements and runs of
// different columns, above every id the table ever handed out (a deleted top
// row's too); a row that meets a stored key fails the write, and the
// caller's transaction keeps nothing of it.
TEST_F(RowBatch, RowsGivenIdsTakeThemInListOrderAboveEveryIdHandedOut) {
    const TableDef& table = Samples::definition();
    ASSERT_TRUE(
        saveRowsBatch(*session, table, {sample(u"/old1"_s, u"a"_s), sample(u"/old2"_s, u"b"_s)}, InsertMode::Plain));
    const qint64 top = test::queryInt(*connection, "SELECT max(id) FROM samples");
    test::exec(*connection, "DELETE FROM samples WHERE id = ?", {top});
    const auto first = nextAutoId(*session, table);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, top + 1);

    std::vector<EncodedNewRow> rows;
    for (int i = 0; i < 600; ++i) {
        ColumnCells cells = sample(QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0')), u"n"_s);
        if (i >= 400) cells[static_cast<std::size_t>(table.columnIndex(u"note"))].state = ColumnCell::State::Absent;
        rows.push_back(*EncodedNewRow::encode(table, cells));
    }
    ASSERT_TRUE(session->transaction([&] { return insertEncodedRowsWithIds(*session, table, rows, *first); }));
    auto stored = session->select<Samples>("SELECT * FROM samples WHERE id >= ? ORDER BY id", {*first});
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), rows.size());
    for (std::size_t i = 0; i < stored->size(); ++i) {
        EXPECT_EQ((*stored)[i].id, *first + static_cast<qint64>(i)) << i;
        EXPECT_EQ((*stored)[i].preservedPath, QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0'))) << i;
    }
    EXPECT_EQ(nextAutoId(*session, table).value_or(0), *first + 600);

    const std::vector<EncodedNewRow> clash{*EncodedNewRow::encode(table, sample(u"/new"_s, u"n"_s)),
                                           *EncodedNewRow::encode(table, sample(u"/f001"_s, u"again"_s))};
    EXPECT_FALSE(session->transaction([&] { return insertEncodedRowsWithIds(*session, table, clash, *first + 600); }));
    EXPECT_EQ(test::queryInt(*connection, "SELECT count(*) FROM samples WHERE preserved_path = '/new'"), 0);
    EXPECT_EQ(test::queryInt(*connection, "SELECT count(*) FROM samples"), 601);
}

// Replacing rows take new ids in list order across statements, each row
// replacing a stored row or an earlier row of the list with its key, in the
// middle of a statement too; when a later row is refused by the table (a
// column that cannot be null left without a value), the caller's transaction
// keeps nothing of the write: not the rows written before a twin, nor the
// twin's replacement.
TEST_F(RowBatch, ReplacingRowsTakeIdsInListOrderAndReplaceTheirTwins) {
    const TableDef& table = Samples::definition();
    ASSERT_TRUE(saveRowsBatch(*session, table,
                              {sample(u"/k060"_s, u"stored"_s), sample(u"/other"_s, u"kept"_s),
                               sample(u"/k200"_s, u"stored"_s)},
                              InsertMode::Plain));
    const auto first = nextAutoId(*session, table);
    ASSERT_TRUE(first.has_value());
    struct Row {
        qint64 id;
        QString path;
        QString note;
        bool operator==(const Row&) const = default;
    };
    std::map<QString, Row> expected{{u"/other"_s, {*first - 2, u"/other"_s, u"kept"_s}}};
    std::vector<EncodedNewRow> rows;
    for (int i = 0; i < 300; ++i) {
        const QString path = i == 250 ? u"/k100"_s : QStringLiteral("/k%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString note = QStringLiteral("new %1").arg(i);
        rows.push_back(*EncodedNewRow::encode(table, sample(path, note)));
        expected[path] = {*first + i, path, note};
    }
    ASSERT_TRUE(session->transaction([&] { return insertEncodedRows(*session, table, rows, InsertMode::OrReplace); }));
    const auto byId = [&] {
        std::vector<Row> found;
        auto stored = session->select<Samples>("SELECT * FROM samples ORDER BY id");
        EXPECT_TRUE(stored.has_value());
        for (const test::Sample& row : stored.value_or(std::vector<test::Sample>{})) {
            found.push_back({row.id, row.preservedPath, row.note});
        }
        return found;
    };
    std::vector<Row> wanted;
    for (const auto& [path, row] : expected) wanted.push_back(row);
    std::ranges::sort(wanted, {}, &Row::id);
    const std::vector<Row> written = byId();
    EXPECT_EQ(written, wanted);
    EXPECT_EQ(nextAutoId(*session, table).value_or(0), *first + 300);

    std::vector<EncodedNewRow> refused;
    for (int i = 0; i < 20; ++i) {
        const QString path = i == 10 ? u"/k000"_s : QStringLiteral("/r%1").arg(i, 3, 10, QLatin1Char('0'));
        refused.push_back(*EncodedNewRow::encode(table, sample(path, u"again"_s)));
    }
    ColumnCells unlabelled = sample(u"/r020"_s, u"again"_s);
    unlabelled[static_cast<std::size_t>(table.columnIndex(u"label"))].state = ColumnCell::State::Absent;
    refused.push_back(*EncodedNewRow::encode(table, unlabelled));
    EXPECT_FALSE(
        session->transaction([&] { return insertEncodedRows(*session, table, refused, InsertMode::OrReplace); }));
    EXPECT_EQ(byId(), written);
}

TEST_F(RowBatch, ARowIsRefusedWhenItIsBoundAsItsSaveWouldBe) {
    const ColumnCells tooLong = sample(QStringLiteral("/b"), QStringLiteral("too long"), QStringLiteral("sixsix"));
    const auto encoded = EncodedNewRow::encode(Samples::definition(), tooLong);
    ASSERT_FALSE(encoded.has_value());
    const auto saved = saveRowsBatch(*session, Samples::definition(), {tooLong}, InsertMode::OrIgnore);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(encoded.error().kind, DbError::Kind::RefusedWrite);
    EXPECT_EQ(encoded.error().message, saved.error().message);
}

}  // namespace
