/*
 * Gives catalog tests short ways to put file rows into the library tables and to read a single
 * text value back. Episode and film helpers both go through one insert that derives the file name
 * and extension from the path, so a test names just the columns it cares about. The returned row
 * ids are what tests hand to code that selects rows by id.
 */
#pragma once

#include "tests/catalog/scan_fixture.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace vlx::test {

// A real library database (ScanTest) with rows written the way a test names them.
class IdentifyDbTest : public ScanTest {
protected:
    using Columns = std::vector<std::pair<QByteArray, SqlValue>>;

    // Inserts one row of `table` for the file with the extra columns; yields its id.
    qint64 insertFileRow(const char* table, const QString& path, const Columns& extra = {}) {
        // Table and column names are joined into the SQL text because parameters can bind values
        // only. The order of names must stay in step with the order of values.
        QByteArray names = "file_path, file_name, extension";
        // suffix() leaves out the dot, so "/lib/a.mkv" is stored with ".mkv"; a path without an
        // extension would get a lone ".".
        SqlParams values{path, QFileInfo(path).fileName(), QLatin1Char('.') + QFileInfo(path).suffix()};
        for (const auto& [column, value] : extra) {
            names += ", " + column;
            values.push_back(value);
        }
        qint64 id = 0;
        auto done = database->run([&](DbSession& session) -> DbResult<void> {
            auto ran = session.execute(QByteArrayLiteral("INSERT INTO ") + table + " (" + names + ") VALUES (" +
                                           placeholders(static_cast<int>(values.size())) + ')',
                                       values);
            // Read in the same session right after the insert, before another insert can change
            // it.
            id = session.lastInsertRowId();
            return ran;
        });
        EXPECT_TRUE(done.has_value()) << (done ? std::string() : done.error().message.toStdString());
        return id;
    }
    qint64 addEpisode(const QString& path, const QString& show, const Columns& extra = {}) {
        Columns columns{{"show_name", show}};
        columns.insert(columns.end(), extra.begin(), extra.end());
        return insertFileRow("library_episodes", path, columns);
    }
    qint64 addFilm(const QString& path, const Columns& extra = {}) {
        return insertFileRow("library_movies", path, extra);
    }
    QString text(const QByteArray& sql, const SqlParams& params = {}) {
        auto value = database->run([&](DbSession& session) { return session.queryValue(sql, params); });
        // A failed query, an absent value and a value that is not text all come back as an empty
        // string, so a numeric column needs another helper.
        if (!value || !*value || !std::holds_alternative<QString>(**value)) return {};
        return std::get<QString>(**value);
    }
};

}  // namespace vlx::test
