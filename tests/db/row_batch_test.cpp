// Batches of new rows: list order and refusals hold when rows share statements.
#include "app/db/row_writes.h"
#include "tests/db/db_test_support.h"
#include "tests/db/sample_file_fixture.h"
#include "tests/db/sample_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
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

}  // namespace
