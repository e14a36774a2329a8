/*
 * Turns database changes into JSON text that can be stored with an entry and read back to reverse
 * them. For in-place edits, earlier and new column values are gathered into groups, written to the
 * tables and serialized; reading back yields the same groups, which are restored under a guard.
 * Rows moved between tables are kept as JSON objects, with a check that an added row is unchanged.
 * Text read back is validated before its table and column names become part of SQL. Nothing here
 * opens a transaction, so the caller must hold one around reads and writes that belong together.
 */
#include "app/browse/fix_match/fix_record.h"

#include "app/catalog/roots/root_rows.h"
#include "app/db/db_session.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

// Written into both kinds of record and demanded by parsedObject on reading, so raising it makes
// already stored records unreadable unless the older number is still accepted there.
constexpr int kFixRecordSchemaVersion = 1;

// Table and column names reach SQL text only from this list.
const QStringList& knownTables() {
    static const QStringList tables{QStringLiteral("library_episodes"), QStringLiteral("library_movies"),
                                    QStringLiteral("library_media_items"), QStringLiteral("media_items")};
    return tables;
}

// Column names from a stored record are spliced into SQL by columnList and cannot be bound as
// parameters, so only lowercase ASCII letters, digits and underscores pass; "Title" or "a b" is
// refused.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool isKnownTable(const QString& table) {
    return knownTables().contains(table);
}

// Accepts a flat column-to-value object. An empty one is refused because it would leave the SET or
// WHERE text without a column, and nested arrays or objects because they have no single SQL value
// to bind.
bool isPlainObject(const FixJson& object) {
    if (!object.is_object() || object.empty()) return false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!isPlainName(it.key())) return false;
        const FixJson& value = it.value();
        if (!(value.is_null() || value.is_number() || value.is_string() || value.is_boolean())) return false;
    }
    return true;
}

// One element that is not an integer, such as 3.5 or "3", refuses the whole list; an empty array
// is valid and gives no ids.
std::optional<std::vector<qint64>> idsOf(const FixJson& list) {
    if (!list.is_array()) return std::nullopt;
    std::vector<qint64> ids;
    for (const FixJson& id : list) {
        if (!id.is_number_integer()) return std::nullopt;
        ids.push_back(id.get<qint64>());
    }
    return ids;
}

std::optional<FixJson> parsedObject(const QString& details) {
    // With exceptions turned off, malformed text yields a discarded value, which the object test
    // below rejects like any other non-object.
    const FixJson parsed = FixJson::parse(details.toStdString(), nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto version = parsed.find("schemaVersion");
    if (version == parsed.end() || !version->is_number_integer() || version->get<int>() != kFixRecordSchemaVersion)
        return std::nullopt;
    return parsed;
}

// An empty string stands for a table that is absent, not a string or not in knownTables; callers
// must test for it before building SQL.
QString tableOf(const FixJson& object) {
    const auto table = object.find("table");
    if (table == object.end() || !table->is_string()) return {};
    const QString name = QString::fromStdString(table->get<std::string>());
    return isKnownTable(name) ? name : QString();
}

}  // namespace

FixJson jsonOfSqlValue(const SqlValue& value) {
    if (const auto* number = std::get_if<qint64>(&value)) return *number;
    // JSON has no number for infinity or NaN, so such a value is recorded as null.
    if (const auto* real = std::get_if<double>(&value)) return std::isfinite(*real) ? FixJson(*real) : FixJson();
    if (const auto* text = std::get_if<QString>(&value)) return text->toStdString();
    return nullptr;
}

// Rows whose values already match are left out, so they are neither updated nor recorded. The
// others share a group only if table, earlier values and new values all agree: ids 4 and 9 going
// from "A" to "B" form one group, while id 12 going from "C" to "B" starts another. Repeated ids
// are not filtered, so an id added twice is listed and counted twice.
void ColumnChanges::add(const QString& table, qint64 id, const FixJson& before, const FixJson& wrote) {
    if (before == wrote) return;
    auto group = std::find_if(groups_.begin(), groups_.end(), [&](const ColumnChangeGroup& existing) {
        return existing.table == table && existing.before == before && existing.wrote == wrote;
    });
    if (group == groups_.end()) {
        groups_.push_back({table, wrote, before, {}});
        // The push_back may have invalidated the iterator, so it is taken again from the new last
        // element.
        group = groups_.end() - 1;
    }
    group->ids.push_back(id);
}

int ColumnChanges::rowCount() const {
    int rows = 0;
    for (const ColumnChangeGroup& group : groups_) rows += static_cast<int>(group.ids.size());
    return rows;
}

QString ColumnChanges::details(const QString& fix) const {
    FixJson record = FixJson::object();
    record["schemaVersion"] = kFixRecordSchemaVersion;
    record["fix"] = fix.toStdString();
    record["groups"] = FixJson::array();
    for (const ColumnChangeGroup& group : groups_) {
        FixJson entry = FixJson::object();
        entry["table"] = group.table.toStdString();
        entry["wrote"] = group.wrote;
        entry["before"] = group.before;
        entry["ids"] = group.ids;
        record["groups"].push_back(std::move(entry));
    }
    return QString::fromStdString(record.dump());
}

// All or nothing: one bad group discards the entire record, so an undo never works from part of
// it. An empty "groups" array is still valid and gives an empty vector.
std::optional<std::vector<ColumnChangeGroup>> parseColumnChanges(const QString& details) {
    const auto parsed = parsedObject(details);
    if (!parsed) return std::nullopt;
    const auto groups = parsed->find("groups");
    if (groups == parsed->end() || !groups->is_array()) return std::nullopt;
    std::vector<ColumnChangeGroup> result;
    for (const FixJson& entry : *groups) {
        if (!entry.is_object()) return std::nullopt;
        ColumnChangeGroup group;
        group.table = tableOf(entry);
        if (group.table.isEmpty()) return std::nullopt;
        group.wrote = entry.value("wrote", FixJson());
        group.before = entry.value("before", FixJson());
        // Equal sizes here plus the key check below prove that both objects name the same columns.
        // With wrote {a, b} and before {a, c} the sizes agree, but b is missing and the record is
        // refused.
        if (!isPlainObject(group.wrote) || !isPlainObject(group.before) || group.wrote.size() != group.before.size())
            return std::nullopt;
        for (auto it = group.wrote.begin(); it != group.wrote.end(); ++it)
            if (!group.before.contains(it.key())) return std::nullopt;
        auto ids = idsOf(entry.value("ids", FixJson()));
        if (!ids) return std::nullopt;
        group.ids = std::move(*ids);
        result.push_back(std::move(group));
    }
    return result;
}

DbResult<std::vector<std::pair<qint64, FixJson>>> readRowColumns(DbSession& session, const QString& table,
                                                                 const QStringList& columns,
                                                                 const std::vector<qint64>& ids) {
    std::vector<std::pair<qint64, FixJson>> rows;
    auto done = queryRowsWithIds(session, table, ids,
                                 [&](const ResultRow& row) {
                                     FixJson values = FixJson::object();
                                     // Column 0 is the id, which goes into the pair instead of the
                                     // object, so the objects compared in ColumnChanges::add hold
                                     // only the requested columns.
                                     for (int column = 1; column < row.columnCount(); ++column)
                                         values[row.columnName(column).toStdString()] =
                                             jsonOfSqlValue(row.value(column));
                                     rows.emplace_back(row.integer(0), std::move(values));
                                     return true;
                                 },
                                 {"id, " + columns.join(QStringLiteral(", ")).toUtf8(), {}, {}});
    if (!done) return tl::make_unexpected(done.error());
    return rows;
}

namespace {

// "a = ?, b = ?" (or "a IS ? AND b IS ?") over the object's keys, with their values.
QByteArray columnList(const FixJson& values, const char* comparison, const char* separator, SqlParams& params) {
    // Values are appended to params in the order their placeholders appear in the text, so the
    // caller must build its SQL pieces in the order they will stand in the statement.
    QByteArray sql;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!sql.isEmpty()) sql += separator;
        sql += QByteArray::fromStdString(it.key()) + comparison;
        params.push_back(sqlValueOf(it.value()));
    }
    return sql;
}

// Sets the same values on every listed row, optionally only where the guard columns still match.
// The ids may be split over several statements; if a later one fails, the earlier ones stay
// applied until the surrounding transaction is rolled back.
DbResult<int> updateGroup(DbSession& session, const QString& table, const std::vector<qint64>& ids, const FixJson& set,
                          const FixJson* guard) {
    SqlParams fixed;
    QByteArray sql = "UPDATE " + table.toUtf8() + " SET " + columnList(set, " = ?", ", ", fixed) + " WHERE ";
    // IS rather than = because a guard value may be null, and a comparison with = NULL never
    // holds. The guard comes after SET so that its parameters follow the SET values.
    if (guard) sql += columnList(*guard, " IS ?", " AND ", fixed) + " AND ";
    sql += "id IN (";
    int changed = 0;
    // The SET and guard values are bound again in each statement, so they reduce the room for ids:
    // six columns set and six guarded take 12 parameters per chunk.
    const int chunk = chunkSizeFor(1, static_cast<int>(fixed.size()));
    auto done = forEachChunk<qint64>(ids, chunk, [&](const std::vector<qint64>& part) -> DbResult<void> {
        SqlParams params = fixed;
        params.insert(params.end(), part.begin(), part.end());
        auto written = session.write(sql + placeholders(static_cast<int>(part.size())) + ')', params,
                                     {{table, TableChangeKind::Update}});
        if (!written) return tl::make_unexpected(written.error());
        changed += *written;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return changed;
}

}  // namespace

// Writes without a guard, so the earlier values in the groups must have been read in the same
// transaction; otherwise a change made in between would be overwritten and missing from the
// record.
DbResult<int> writeColumnChanges(DbSession& session, const ColumnChanges& changes) {
    int changed = 0;
    for (const ColumnChangeGroup& group : changes.groups()) {
        auto written = updateGroup(session, group.table, group.ids, group.wrote, nullptr);
        if (!written) return written;
        changed += *written;
    }
    return changed;
}

// The reverse of writeColumnChanges: the earlier values are set and the written ones become the
// guard. A result below the number of ids means some rows were edited since or are gone; of three
// rows with one edited, two are restored.
DbResult<int> restoreColumnGroup(DbSession& session, const ColumnChangeGroup& group) {
    return updateGroup(session, group.table, group.ids, group.before, &group.wrote);
}

QString RowMoves::details() const {
    FixJson record = FixJson::object();
    record["schemaVersion"] = kFixRecordSchemaVersion;
    // A braced list of pairs that each start with a string becomes a JSON object, so this gives
    // {"table": ..., "rows": [...]} and not nested arrays.
    record["removed"] = {{"table", removedTable.toStdString()}, {"rows", removed}};
    record["added"] = {{"table", addedTable.toStdString()}, {"rows", added}};
    return QString::fromStdString(record.dump());
}

std::optional<RowMoves> parseRowMoves(const QString& details) {
    const auto parsed = parsedObject(details);
    if (!parsed) return std::nullopt;
    RowMoves moves;
    // The same checks run for both halves, with pointers selecting which members of moves are
    // filled; if either half is missing or malformed, no result is returned.
    for (const auto& [key, table, rows] : {std::tuple{"removed", &moves.removedTable, &moves.removed},
                                           std::tuple{"added", &moves.addedTable, &moves.added}}) {
        const auto part = parsed->find(key);
        if (part == parsed->end() || !part->is_object()) return std::nullopt;
        *table = tableOf(*part);
        const auto list = part->find("rows");
        if (table->isEmpty() || list == part->end() || !list->is_array()) return std::nullopt;
        for (const FixJson& row : *list) {
            // Each row needs an integer id, since that is what ties a recorded object to one
            // particular database row.
            if (!isPlainObject(row) || !row.contains("id") || !row["id"].is_number_integer()) return std::nullopt;
            rows->push_back(row);
        }
    }
    return moves;
}

DbResult<std::vector<FixJson>> readWholeRows(DbSession& session, const QString& table, const std::vector<qint64>& ids) {
    std::vector<FixJson> rows;
    auto done = queryRowsWithIds(session, table, ids, [&](const ResultRow& row) {
        FixJson values = FixJson::object();
        // Starts at column 0, unlike readRowColumns, so the id is part of the object and a removed
        // row can be put back under it.
        for (int column = 0; column < row.columnCount(); ++column)
            values[row.columnName(column).toStdString()] = jsonOfSqlValue(row.value(column));
        rows.push_back(std::move(values));
        return true;
    });
    if (!done) return tl::make_unexpected(done.error());
    return rows;
}

// The recorded id is among the compared columns, so the query can find only that row. It yields
// false when the row is gone or any recorded column differs; columns absent from the object are
// not compared and may have changed. The object must not be empty, which parseRowMoves ensures for
// rows it reads.
DbResult<bool> rowStillAsWritten(DbSession& session, const QString& table, const FixJson& added) {
    SqlParams params;
    const QByteArray guard = columnList(added, " IS ?", " AND ", params);
    auto found = session.queryValue("SELECT 1 FROM " + table.toUtf8() + " WHERE " + guard, params);
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

}  // namespace vlx
