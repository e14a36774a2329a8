#include "app/db/open_time_work.h"

#include "app/db/file_op_journal.h"
#include "app/db/keyed_file_open.h"
#include "app/db/ladder/schema_repairs.h"
#include "app/db/library_database.h"
#include "app/db/schema.h"

#include <QDebug>

namespace vlx {

namespace {

QByteArray quotedIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + escaped.toUtf8() + '"';
}

DbResult<void> createStandardIndexes(DbSession& session) {
    for (const TableIndex& entry : standardIndexes()) {
        auto created = session.execute(TableDef::createIndexSql(entry.table->sqlName(), entry.index).toUtf8());
        if (!created) qWarning().noquote() << "Index creation skipped (safe):" << created.error().message;
    }
    return {};
}

void runIntegrityCheck(DbSession& session) {
    auto result = session.queryValue("PRAGMA integrity_check");
    if (!result) {
        qWarning().noquote() << "WARNING: database integrity check returned:" << result.error().message;
        return;
    }
    const QString verdict =
        *result && std::holds_alternative<QString>(**result) ? std::get<QString>(**result) : QString();
    if (verdict != QLatin1String("ok")) {
        qWarning().noquote() << "WARNING: database integrity check returned:" << verdict;
    }
}

void reportEncryption(DbSession& session) {
    auto version = session.queryValue("PRAGMA cipher_version");
    if (!version) {
        qWarning().noquote() << "Database encryption: WARNING — SQLCipher not available (plain sqlite3 linked?); "
                                "database may NOT be encrypted";
    } else if (!*version || isSqlNull(**version)) {
        qWarning().noquote() << "Database encryption: WARNING — cipher_version empty; database may NOT be encrypted";
    } else {
        const SqlValue& value = **version;
        const QString text = std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
        qInfo().noquote() << "Database encryption: SQLCipher" << text << "active";
    }
}

}  // namespace

int readUserVersion(SqliteConnection& connection) {
    auto value = connection.queryValue("PRAGMA user_version;");
    if (!value || !*value) return 0;
    if (const auto* integer = std::get_if<qint64>(&**value)) return static_cast<int>(*integer);
    if (const auto* text = std::get_if<QString>(&**value)) return text->trimmed().toInt();
    return 0;
}

DbResult<std::unique_ptr<SqliteConnection>> openLibraryFile(const QString& path, const QByteArray& keyHex,
                                                            const SchemaUpgrade& upgrade) {
    // The first read proves the key: a wrong one fails here. A file whose
    // move to standard pages failed at start-up opens in its legacy pages.
    auto opened = openKeyedFile(path, keyHex);
    if (!opened) return opened;
    std::unique_ptr<SqliteConnection> connection = std::move(*opened);
    const int version = readUserVersion(*connection);
    if (version > kSchemaVersion) {
        return dbFailure(DbError::Kind::SchemaTooNew,
                         QStringLiteral("The database was written by a newer version of VLX (schema version %1); "
                                        "this version reads up to schema version %2.")
                             .arg(version)
                             .arg(kSchemaVersion));
    }

    DbSession session(*connection);
    OpenDetails details{std::nullopt, kSchemaVersion};
    const QByteArray stamp = "PRAGMA user_version = " + QByteArray::number(kSchemaVersion);
    if (version == 0) {
        auto created = session.transaction([&]() -> DbResult<void> {
            if (auto done = onDatabaseCreate(session); !done) return done;
            return session.execute(stamp);
        });
        if (!created) return tl::make_unexpected(created.error());
    } else {
        details.versionBefore = version;
        if (version < kSchemaVersion) {
            if (!upgrade) {
                return dbFailure(DbError::Kind::SchemaUpgrade,
                                 QStringLiteral("The database has schema version %1, and this build cannot upgrade "
                                                "it to version %2.")
                                     .arg(version)
                                     .arg(kSchemaVersion));
            }
            // The new version is stamped in the upgrade's own transaction: a
            // file never holds upgraded tables under its old version, nor the
            // new version without them.
            auto upgraded = session.transaction([&]() -> DbResult<void> {
                if (auto done = upgrade(session, version, kSchemaVersion); !done) return done;
                return session.execute(stamp);
            });
            if (!upgraded) return tl::make_unexpected(upgraded.error());
        }
    }
    if (auto done = onDatabaseOpen(session, details); !done) return tl::make_unexpected(done.error());
    connection->checkpointInBackground(path, keyHex);
    return connection;
}

DbResult<void> onDatabaseCreate(DbSession& session) {
    for (const TableDef* table : schemaTables()) {
        if (auto created = createTableIfMissing(session, *table); !created) return created;
    }
    return {};
}

DbResult<void> onDatabaseOpen(DbSession& session, const OpenDetails& details) {
    // Checkpoints are not SQLite's automatic ones: the library file's
    // connection hands them to a checkpointer of its own (`WalCheckpointer`).
    // The journal is cut back to 64 MiB, the length past which the
    // connection copies it back in line, after it restarts.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA cache_size=-65536", "PRAGMA temp_store=MEMORY",
          "PRAGMA synchronous=NORMAL", "PRAGMA journal_size_limit=67108864"}) {
        if (auto done = session.execute(pragma); !done) return done;
    }
    if (auto optimized = session.execute("PRAGMA optimize=0x10002"); !optimized) {
        qWarning().noquote() << "PRAGMA optimize unavailable:" << optimized.error().message;
    }
    reportEncryption(session);
    repairQualityColumns(session);
    repairUniquePaths(session);
    if (auto journal = createFileOpJournal(session); !journal) return journal;
    if (details.versionNow >= 46) {
        if (auto repaired = repairTitleOverrides(session); !repaired) return repaired;
        if (auto repaired = repairSeasonCache(session); !repaired) return repaired;
    }
    if (!details.versionBefore || *details.versionBefore != details.versionNow) {
        if (auto done = createStandardIndexes(session); !done) return done;
        runIntegrityCheck(session);
    }
    return {};
}

DbResult<bool> tableExists(DbSession& session, const QString& table) {
    auto found = session.queryValue("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table});
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

DbResult<bool> columnExists(DbSession& session, const QString& table, const QString& column) {
    // Table-valued pragma functions need a newer SQLite; scan the pragma's rows.
    bool exists = false;
    auto done = session.query("PRAGMA table_info(" + quotedIdentifier(table) + ')', {}, [&](const ResultRow& row) {
        exists = row.text(row.columnIndex(QStringLiteral("name"))) == column;
        return !exists;
    });
    if (!done) return tl::make_unexpected(done.error());
    return exists;
}

DbResult<void> addColumnIfMissing(DbSession& session, const QString& table, const QString& column,
                                  const QString& definition) {
    auto exists = columnExists(session, table, column);
    if (!exists) return tl::make_unexpected(exists.error());
    if (*exists) {
        qInfo().noquote() << QStringLiteral("[db-migrate] %1.%2 already present — skipping").arg(table, column);
        return {};
    }
    return session.execute("ALTER TABLE " + quotedIdentifier(table) + " ADD COLUMN " + definition.toUtf8());
}

DbResult<void> addDeclaredColumnIfMissing(DbSession& session, const TableDef& table, const QString& column) {
    const int index = table.columnIndex(column);
    if (index < 0) {
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("%1 declares no column %2.").arg(table.sqlName(), column));
    }
    return addColumnIfMissing(session, table.sqlName(), column,
                              table.columns()[static_cast<std::size_t>(index)].definitionSql());
}

DbResult<void> createTableIfMissing(DbSession& session, const TableDef& table) {
    return session.execute(table.createTableSql().toUtf8());
}

}  // namespace vlx
