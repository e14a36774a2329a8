#include "app/db/file_op_journal.h"

#include "app/db/library_database.h"
#include "app/db/open_time_work.h"
#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"
#include "app/platform/file_ops/file_identity.h"

#include <QDateTime>
#include <QDebug>

namespace vlx {

namespace {

const std::vector<TableChange>& journalChange() {
    static const std::vector<TableChange> change{TableChange{QStringLiteral("file_op_journal")}};
    return change;
}

DbResult<void> closeSteps(DbSession& session, const QList<qint64>& ids, QLatin1StringView phase) {
    std::vector<qint64> list(ids.begin(), ids.end());
    return forEachChunk<qint64>(list, chunkSizeFor(1, 1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
        QByteArray sql = "UPDATE file_op_journal SET phase = ? WHERE phase = 'intent' AND id IN (";
        SqlParams params{QString(phase)};
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            sql += i == 0 ? "?" : ",?";
            params.push_back(chunk[i]);
        }
        sql += ")";
        return session.execute(sql, params, journalChange());
    });
}

FileOpJournalEntry intentEntry(const FileOpIntent& intent) {
    FileOpJournalEntry entry;
    entry.batchId = intent.batchId;
    entry.itemId = intent.itemId;
    entry.op = intent.op;
    entry.sourcePath = intent.source;
    entry.targetPath = intent.target;
    if (const auto identity = fileIdentity(intent.source)) {
        entry.sourceDevice = static_cast<qint64>(identity->device);
        entry.sourceInode = static_cast<qint64>(identity->inode);
    }
    entry.recordSource = intent.recordSource;
    entry.details = intent.details;
    entry.phase = QString(kFileOpIntent);
    entry.createdAt = QDateTime::currentDateTime();
    return entry;
}

}  // namespace

DbResult<void> createFileOpJournal(DbSession& session) {
    if (auto created = createTableIfMissing(session, FileOpJournal::definition()); !created) return created;
    return session.execute(
        "CREATE INDEX IF NOT EXISTS idx_file_op_journal_open ON file_op_journal (phase) "
        "WHERE phase = 'intent'");
}

DbResult<QList<qint64>> journalFileOpIntents(DbSession& session, const QList<FileOpIntent>& intents) {
    QList<qint64> ids;
    if (intents.isEmpty()) return ids;
    // The connection normally commits without syncing the write-ahead log
    // (a crash of the process loses nothing, a power cut may lose the last
    // commits). An intent must outlive a power cut that the rename after it
    // outlives, so this one commit is synced.
    auto previous = session.queryValue("PRAGMA synchronous");
    if (!previous) return tl::make_unexpected(previous.error());
    const qint64* stored = *previous ? std::get_if<qint64>(&**previous) : nullptr;
    const qint64 level = stored ? *stored : 1;
    if (auto full = session.execute("PRAGMA synchronous=FULL"); !full) return tl::make_unexpected(full.error());
    auto saved = session.transaction([&]() -> DbResult<void> {
        for (const FileOpIntent& intent : intents) {
            FileOpJournalEntry entry = intentEntry(intent);
            auto row = saveRow(session, FileOpJournal::definition(),
                               FileOpJournal::cells(FileOpJournal::asCompanion(entry)), entry.id);
            if (!row) return tl::make_unexpected(row.error());
            ids.append(entry.id);
        }
        return {};
    });
    const QByteArray restore = "PRAGMA synchronous=" + QByteArray::number(level);
    if (auto back = session.execute(restore); !back) qWarning().noquote() << "Journal:" << back.error().message;
    if (!saved) return tl::make_unexpected(saved.error());
    return ids;
}

DbResult<QList<qint64>> journalFileOpIntents(LibraryDatabase& database, const QList<FileOpIntent>& intents) {
    return database.run([&](DbSession& session) { return journalFileOpIntents(session, intents); });
}

DbResult<qint64> journalFileOpIntent(DbSession& session, const FileOpIntent& intent) {
    auto ids = journalFileOpIntents(session, {intent});
    if (!ids) return tl::make_unexpected(ids.error());
    return ids->first();
}

DbResult<qint64> journalFileOpIntent(LibraryDatabase& database, const FileOpIntent& intent) {
    return database.run([&](DbSession& session) { return journalFileOpIntent(session, intent); });
}

DbResult<void> markFileOpsDone(DbSession& session, const QList<qint64>& ids) {
    return closeSteps(session, ids, kFileOpDone);
}

DbResult<void> markFileOpsAborted(DbSession& session, const QList<qint64>& ids) {
    return closeSteps(session, ids, kFileOpAborted);
}

DbResult<void> markFileOpsAborted(LibraryDatabase& database, const QList<qint64>& ids) {
    return database.run([&](DbSession& session) { return markFileOpsAborted(session, ids); });
}

DbResult<std::vector<FileOpJournalEntry>> openFileOps(DbSession& session) {
    return selectWhere<FileOpJournal>(session, "WHERE phase = 'intent' ORDER BY id");
}

}  // namespace vlx
