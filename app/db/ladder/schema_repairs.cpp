/*
 * Brings single tables into their declared shape by looking at the columns, tables and indexes a
 * file really has, whatever its version says. The quality column and unique path repairs log a
 * failure and carry on; the title override and season cache repairs return it, which lets the
 * ladder stop. Each repair tests before it changes anything, so it can run again. Changes that
 * belong together share a transaction, which for the ladder's calls sits inside the one of the
 * upgrade.
 */
#include "app/db/ladder/schema_repairs.h"

#include "app/core/ascii_digits.h"
#include "app/db/open_time_work.h"
#include "app/db/queries/path_maintenance.h"
#include "app/db/schema_lookup.h"

#include <QDebug>
#include <QStringList>

namespace vlx {

namespace {

const TableDef& declaredTable(const char* name) {
    const TableDef* table = schemaTableNamed(QString::fromLatin1(name));
    Q_ASSERT(table);
    return *table;
}

// The two columns are handled apart: a failure with the verdict is logged and the score is still
// tried. `label` serves the log only.
void repairQualityColumnsOf(DbSession& session, const QString& table, const QString& label) {
    auto hasVerdict = columnExists(session, table, QStringLiteral("quality_verdict"));
    if (!hasVerdict) {
        qWarning().noquote() << QStringLiteral("Schema repair: quality_verdict on %1 skipped — %2")
                                    .arg(label, hasVerdict.error().message);
    } else if (!*hasVerdict) {
        auto added = session.execute("ALTER TABLE " + table.toUtf8() +
                                     " ADD COLUMN quality_verdict TEXT NOT NULL DEFAULT 'unknown'");
        if (!added) {
            qWarning().noquote() << QStringLiteral("Schema repair: quality_verdict on %1 skipped — %2")
                                        .arg(label, added.error().message);
        }
    }
    auto scored =
        addColumnIfMissing(session, table, QStringLiteral("quality_score"), QStringLiteral("quality_score REAL"));
    if (!scored) {
        qWarning().noquote()
            << QStringLiteral("Schema repair: quality_score on %1 skipped — %2").arg(label, scored.error().message);
    }
}

// A positive whole number written with the digits 0 to 9 only.
std::optional<qint64> positiveDigits(const QString& text) {
    // The digit test comes first because toLongLong also takes a sign, as in "+5". After it, "0"
    // and numbers too large for 64 bits are refused, while "007" gives 7.
    if (!isAsciiDigits(text)) return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number <= 0) return std::nullopt;
    return number;
}

// A row of the old layout, which kept the kind of id and its value in two columns. `updatedAt`
// stays a raw SqlValue so that it is copied as stored, NULL included.
struct LegacyOverride {
    QString kind;
    QString keyType;
    QString keyValue;
    QString name;
    QString origin;
    QString originalName;
    SqlValue updatedAt;
};

DbResult<std::vector<LegacyOverride>> readLegacyOverrides(DbSession& session) {
    std::vector<LegacyOverride> rows;
    // The order matters to the copy: when two old rows collide in the new table, the first one
    // inserted stays, which is the one with the smaller id.
    auto done = session.query(
        "SELECT kind, key_type, key_value, name, origin, original_name, updated_at FROM title_overrides_legacy "
        "ORDER BY id ASC",
        {}, [&](const ResultRow& row) {
            rows.push_back({row.text(0), row.text(1), sqlValueText(row.value(2)), row.text(3), row.text(4), row.text(5),
                            row.value(6)});
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return rows;
}

DbResult<void> copyLegacyOverrides(DbSession& session) {
    auto legacy = readLegacyOverrides(session);
    if (!legacy) return tl::make_unexpected(legacy.error());
    static const QStringList kinds{QStringLiteral("show"), QStringLiteral("movie")};
    static const QStringList origins{QStringLiteral("english"), QStringLiteral("original"), QStringLiteral("alias"),
                                     QStringLiteral("typed")};
    for (const LegacyOverride& row : *legacy) {
        const bool tvdb = row.keyType == QLatin1String("tvdb");
        const bool tmdb = row.keyType == QLatin1String("tmdb");
        const std::optional<qint64> id = positiveDigits(row.keyValue);
        const QString name = row.name.trimmed();
        // Rows that the new layout cannot express are passed over without an error, and they are
        // gone once the caller drops the old table.
        if (!kinds.contains(row.kind) || !(tvdb || tmdb) || name.isEmpty() || !id) continue;
        const QString serviceName = row.originalName.trimmed();
        // A row with key_type 'tvdb' and key_value '500' gets tvdb_id 500 and a NULL tmdb_id. An
        // unknown origin becomes 'typed' and a blank original name NULL. OR IGNORE skips a row
        // that breaks a uniqueness rule, so one collision does not end the copy.
        auto inserted = session.execute(
            "INSERT OR IGNORE INTO title_overrides (kind, tvdb_id, tmdb_id, name, origin, service_name, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {row.kind, tvdb ? SqlValue(*id) : SqlValue(), tmdb ? SqlValue(*id) : SqlValue(), name,
             origins.contains(row.origin) ? row.origin : QStringLiteral("typed"),
             serviceName.isEmpty() ? SqlValue() : SqlValue(serviceName), row.updatedAt},
            {{QStringLiteral("title_overrides"), TableChangeKind::Insert}});
        if (!inserted) return inserted;
    }
    return {};
}

}  // namespace

void repairQualityColumns(DbSession& session) {
    repairQualityColumnsOf(session, QStringLiteral("library_episodes"), QStringLiteral("episodes"));
    repairQualityColumnsOf(session, QStringLiteral("library_movies"), QStringLiteral("movies"));
}

// Tells three cases apart: a key_type column means the old layout, a title_overrides_legacy table
// means old rows still to be copied, and with neither it is enough that the table exists.
DbResult<void> repairTitleOverrides(DbSession& session) {
    const TableDef& overrides = declaredTable("title_overrides");
    auto oldLayout = columnExists(session, overrides.sqlName(), QStringLiteral("key_type"));
    if (!oldLayout) return tl::make_unexpected(oldLayout.error());
    auto leftover = tableExists(session, QStringLiteral("title_overrides_legacy"));
    if (!leftover) return tl::make_unexpected(leftover.error());
    if (!*oldLayout && !*leftover) return createTableIfMissing(session, overrides);

    return session.transaction([&]() -> DbResult<void> {
        if (*oldLayout) {
            // The rename needs the name free. When both tables exist, the rows of title_overrides
            // are the ones carried over and the older leftover is dropped.
            if (*leftover) {
                if (auto dropped = session.execute("DROP TABLE title_overrides_legacy"); !dropped) return dropped;
            }
            if (auto renamed = session.execute("ALTER TABLE title_overrides RENAME TO title_overrides_legacy");
                !renamed) {
                return renamed;
            }
        }
        // With only a leftover, the new table may exist already and hold rows. They stay, and the
        // old rows are added around them.
        if (auto created = createTableIfMissing(session, overrides); !created) return created;
        if (auto copied = copyLegacyOverrides(session); !copied) return copied;
        // Comes last, so the old rows disappear only after the copy has gone through.
        return session.execute("DROP TABLE title_overrides_legacy");
    });
}

void repairUniquePaths(DbSession& session) {
    for (const char* name : {"library_episodes", "library_movies"}) {
        const TableDef& table = declaredTable(name);
        for (const IndexDef& index : table.indexes()) {
            if (!index.unique) continue;
            const QString indexName = QString::fromUtf8(index.name);
            auto present =
                session.queryValue("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", {indexName});
            // A failed lookup does not count as present. The repair goes on, and a lasting problem
            // shows up as a logged error below.
            if (present && *present) continue;
            // Deleting rows and creating the index succeed or fail together: if the index cannot
            // be made, the deleted rows come back.
            auto removed = session.transaction([&]() -> DbResult<int> {
                auto deleted = removeDuplicatePathRows(session, table);
                if (!deleted) return deleted;
                if (auto created = session.execute(TableDef::createIndexSql(table.sqlName(), index).toUtf8());
                    !created) {
                    return tl::make_unexpected(created.error());
                }
                return *deleted;
            });
            if (!removed) {
                qWarning().noquote()
                    << QStringLiteral("Schema repair: %1 skipped — %2").arg(indexName, removed.error().message);
            } else {
                qInfo().noquote() << QStringLiteral("[db-migrate] %1 created; %2 rows that repeated a path removed")
                                         .arg(indexName)
                                         .arg(*removed);
            }
        }
    }
}

// A missing table is created, one with a language column is left alone, and one without it is
// replaced. Its rows are not carried over, as they are only cached data.
DbResult<void> repairSeasonCache(DbSession& session) {
    const TableDef& caches = declaredTable("proxy_season_caches");
    auto exists = tableExists(session, caches.sqlName());
    if (!exists) return tl::make_unexpected(exists.error());
    if (!*exists) return createTableIfMissing(session, caches);
    auto hasLanguage = columnExists(session, caches.sqlName(), QStringLiteral("language"));
    if (!hasLanguage) return tl::make_unexpected(hasLanguage.error());
    if (*hasLanguage) return {};
    qInfo().noquote() << "[db-migrate] proxy_season_caches has no language column (a build of the abandoned first "
                         "#779 attempt) — rebuilding the cache";
    return session.transaction([&]() -> DbResult<void> {
        if (auto dropped = session.execute("DROP TABLE IF EXISTS proxy_season_caches", {},
                                           {{caches.sqlName(), TableChangeKind::Delete}});
            !dropped) {
            return dropped;
        }
        return createTableIfMissing(session, caches);
    });
}

}  // namespace vlx
