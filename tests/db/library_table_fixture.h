#pragma once

// Shared pieces of the library-table tests: a real encrypted library file with
// the whole schema, records filled with a distinct value in every column, and
// the keys of export objects.

#include "app/db/db_session.h"
#include "app/db/table_declaration.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace vlx::test {

// A fresh library file in a temporary folder, opened with its key.
class LibraryFileTest : public ::testing::Test {
protected:
    void SetUp() override;

    DbSession& db() { return *session_; }
    SqliteConnection& connection() { return *connection_; }
    qint64 count(const QByteArray& sql, const SqlParams& params = {});

    template <class Table>
    std::vector<typename Table::Row> rows(const QByteArray& where = "1", const SqlParams& params = {}) {
        auto read = session_->select<Table>(
            "SELECT * FROM \"" + Table::definition().sqlName().toUtf8() + "\" WHERE " + where + " ORDER BY id", params);
        EXPECT_TRUE(read.has_value()) << (read ? std::string() : read.error().message.toStdString());
        return read ? *read : std::vector<typename Table::Row>{};
    }
    template <class Table>
    typename Table::Row onlyRow(const QByteArray& where = "1", const SqlParams& params = {}) {
        auto found = rows<Table>(where, params);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? typename Table::Row{} : found.front();
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<DbSession> session_;
};

// A fixed local time with whole seconds, so that values survive the stored form.
QDateTime sampleTime(int hoursLater = 0);

// Sets every field to a value that differs from every default: texts to
// "<field>-<n>", numbers to 100 + n (a real also gets a fraction), booleans
// to true and date-times to n hours after the sample time. The id is set to 0.
inline void fillField(qint64& out, const char*, int n) {
    out = 100 + n;
}
inline void fillField(double& out, const char*, int n) {
    out = 100 + n + 0.25;
}
inline void fillField(bool& out, const char*, int) {
    out = true;
}
inline void fillField(QString& out, const char* field, int n) {
    out = QString::fromUtf8(field) + QLatin1Char('-') + QString::number(n);
}
inline void fillField(QDateTime& out, const char*, int n) {
    out = sampleTime(n);
}
template <class T>
void fillField(std::optional<T>& out, const char* field, int n) {
    T value{};
    fillField(value, field, n);
    out = value;
}
#define VLX_TEST_FILL_FIELD(field, sql, kind, null, sqlDefault, rowDefault, extra) \
    ::vlx::test::fillField(row.field, #field, n++);
#define VLX_TEST_FILLED(Row, COLUMNS) \
    ([] {                             \
        Row row;                      \
        int n = 0;                    \
        COLUMNS(VLX_TEST_FILL_FIELD)  \
        row.id = 0;                   \
        return row;                   \
    }())

// The companion text of a model record: every column with its value.
template <class Table>
std::string modelText(const typename Table::Row& row) {
    return Table::text(Table::asCompanion(row)).toStdString();
}

// The member names of an export object, in order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object);

}  // namespace vlx::test
