#include "app/db/file_op_journal.h"

#include "app/db/library_database.h"
#include "app/db/open_time_work.h"
#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <functional>
#include <memory>

namespace vlx {

namespace {

const std::vector<TableChange>& journalChange() {
    static const std::vector<TableChange> change{TableChange{QStringLiteral("file_op_journal")}};
    return change;
}

// OR FAIL in both forms: no constraint can refuse a phase, and a statement
// that may undo itself copies each page it changes to an (encrypted)
// statement journal first.
DbResult<void> closeStepList(DbSession& session, const std::vector<qint64>& ids, QLatin1StringView phase) {
    return forEachChunk<qint64>(ids, chunkSizeFor(1, 1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
        QByteArray sql = "UPDATE OR FAIL file_op_journal SET phase = ? WHERE phase = 'intent' AND id IN (";
        SqlParams params{QString(phase)};
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            sql += i == 0 ? "?" : ",?";
            params.push_back(chunk[i]);
        }
        sql += ")";
        return session.execute(sql, params, journalChange());
    });
}

DbResult<void> closeSteps(DbSession& session, const QList<qint64>& ids, QLatin1StringView phase) {
    std::vector<qint64> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Steps written down together have ids that follow one another: each
    // unbroken run of them closes with one prepared statement, the ids
    // standing alone in lists.
    std::vector<qint64> alone;
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1) ++last;
        if (last == first) {
            alone.push_back(sorted[first]);
        } else if (auto closed = session.execute(
                       "UPDATE OR FAIL file_op_journal SET phase = ? WHERE id BETWEEN ? AND ? AND phase = 'intent'",
                       {QString(phase), sorted[first], sorted[last]}, journalChange());
                   !closed) {
            return closed;
        }
        first = last + 1;
    }
    return closeStepList(session, alone, phase);
}

std::optional<qint64> storedFileSystem(quint64 identifier) {
    if (identifier == 0) return std::nullopt;
    return static_cast<qint64>(identifier);
}

std::optional<FileIdentity> identityOf(const std::optional<qint64>& device, const std::optional<qint64>& inode,
                                       const std::optional<qint64>& fileSystem) {
    if (!device || !inode) return std::nullopt;
    return FileIdentity{static_cast<dev_t>(*device), static_cast<ino_t>(*inode),
                        static_cast<quint64>(fileSystem.value_or(0))};
}

// The file system where the target would lie: that of the nearest folder on
// its way that is there (a move may make the folders below it).
quint64 targetFileSystem(QString folder, const std::function<quint64(const QString&)>& fileSystemOf) {
    for (;;) {
        if (const quint64 identifier = fileSystemOf(folder)) return identifier;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) return 0;
        folder = parent;
    }
}

// `fileSystemOf` gives the file system of a folder that is there, looked at
// once per folder; a planner's facts from its own look at a folder lack it.
FileOpJournalEntry intentEntry(const FileOpIntent& intent, const QDateTime& now,
                               const std::function<quint64(const QString&)>& fileSystemOf) {
    FileOpJournalEntry entry;
    entry.batchId = intent.batchId;
    entry.itemId = intent.itemId;
    entry.op = intent.op;
    entry.sourcePath = intent.source;
    entry.targetPath = intent.target;
    if (auto facts = intent.sourceFacts ? intent.sourceFacts : fileRecordFacts(intent.source)) {
        if (facts->identity.fileSystem == 0)
            facts->identity.fileSystem = fileSystemOf(QFileInfo(intent.source).absolutePath());
        entry.sourceDevice = static_cast<qint64>(facts->identity.device);
        entry.sourceInode = static_cast<qint64>(facts->identity.inode);
        entry.sourceSize = facts->size;
        entry.sourceLinks = facts->links;
        entry.sourceFileSystem = storedFileSystem(facts->identity.fileSystem);
    }
    entry.targetFileSystem = storedFileSystem(targetFileSystem(QFileInfo(intent.target).absolutePath(), fileSystemOf));
    entry.recordSource = intent.recordSource;
    entry.details = intent.details;
    entry.phase = QString(kFileOpIntent);
    entry.createdAt = now;
    return entry;
}

// The intents' rows, the sources' identities taken now, ready for the
// database's thread to bind. Whichever thread calls it makes the system calls.
DbResult<std::vector<EncodedNewRow>> encodedIntents(const QList<FileOpIntent>& intents) {
    // Stored as seconds since the epoch, so UTC reads back as the same moment
    // and spares a look at the time zone per step.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<EncodedNewRow> rows;
    rows.reserve(static_cast<std::size_t>(intents.size()));
    // A run's steps share a few folders: each is looked at once.
    QHash<QString, quint64> fileSystems;
    const auto fileSystemOf = [&fileSystems](const QString& folder) {
        auto known = fileSystems.constFind(folder);
        if (known == fileSystems.cend()) known = fileSystems.insert(folder, fileSystemIdentifier(folder));
        return *known;
    };
    for (const FileOpIntent& intent : intents) {
        auto row = EncodedNewRow::encode(
            FileOpJournal::definition(),
            FileOpJournal::cells(FileOpJournal::asCompanion(intentEntry(intent, now, fileSystemOf))));
        if (!row) return tl::make_unexpected(row.error());
        rows.push_back(std::move(*row));
    }
    return rows;
}

// The connection normally commits without syncing the write-ahead log (a
// crash of the process loses nothing, a power cut may lose the last commits).
// What the journal writes before a disk step must outlive a power cut that the
// step outlives, so these commits are synced.
template <class Work>
DbResult<void> syncedTransaction(DbSession& session, Work&& work) {
    auto previous = session.queryValue("PRAGMA synchronous");
    if (!previous) return tl::make_unexpected(previous.error());
    const qint64* stored = *previous ? std::get_if<qint64>(&**previous) : nullptr;
    const qint64 level = stored ? *stored : 1;
    if (auto full = session.execute("PRAGMA synchronous=FULL"); !full) return tl::make_unexpected(full.error());
    auto saved = session.transaction(std::forward<Work>(work));
    const QByteArray restore = "PRAGMA synchronous=" + QByteArray::number(level);
    if (auto back = session.execute(restore); !back) qWarning().noquote() << "Journal:" << back.error().message;
    return saved;
}

// Columns added after the table first shipped; a journal from an older build
// gets them at its next open.
DbResult<void> addLaterJournalColumns(DbSession& session) {
    const TableDef& table = FileOpJournal::definition();
    for (const char* column : {"source_size", "source_links", "copy_device", "copy_inode", "source_file_system",
                               "copy_file_system", "target_file_system"}) {
        const QString name = QString::fromLatin1(column);
        auto present = columnExists(session, table.sqlName(), name);
        if (!present) return tl::make_unexpected(present.error());
        if (*present) continue;
        if (auto added = addDeclaredColumnIfMissing(session, table, name); !added) return added;
    }
    return {};
}

// Writes the rows in list order in ONE synced transaction. The ids are given
// here rather than taken from the inserts: the caller pairs each id with its
// step, and a statement of many rows does not say which row got which id.
DbResult<QList<qint64>> writeIntentRows(DbSession& session, const std::vector<EncodedNewRow>& rows) {
    QList<qint64> ids;
    if (rows.empty()) return ids;
    auto saved = syncedTransaction(session, [&]() -> DbResult<void> {
        auto first = nextAutoId(session, FileOpJournal::definition());
        if (!first) return tl::make_unexpected(first.error());
        if (auto written = insertEncodedRowsWithIds(session, FileOpJournal::definition(), rows, *first); !written) {
            return written;
        }
        ids.reserve(static_cast<qsizetype>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) ids.append(*first + static_cast<qint64>(i));
        return {};
    });
    if (!saved) return tl::make_unexpected(saved.error());
    return ids;
}

}  // namespace

DbResult<void> createFileOpJournal(DbSession& session) {
    if (auto created = createTableIfMissing(session, FileOpJournal::definition()); !created) return created;
    if (auto added = addLaterJournalColumns(session); !added) return added;
    return session.execute(
        "CREATE INDEX IF NOT EXISTS idx_file_op_journal_open ON file_op_journal (phase) "
        "WHERE phase = 'intent'");
}

DbResult<QList<qint64>> journalFileOpIntents(DbSession& session, const QList<FileOpIntent>& intents) {
    auto rows = encodedIntents(intents);
    if (!rows) return tl::make_unexpected(rows.error());
    return writeIntentRows(session, *rows);
}

DbResult<QList<qint64>> journalFileOpIntents(LibraryDatabase& database, const QList<FileOpIntent>& intents) {
    // The sources are looked at and the rows encoded on the caller's thread,
    // just before the work is handed over: the database's one thread is what
    // every other write of a run waits for.
    auto rows = encodedIntents(intents);
    if (!rows) return tl::make_unexpected(rows.error());
    return database.run([&](DbSession& session) { return writeIntentRows(session, *rows); });
}

QFuture<DbResult<QList<qint64>>> submitFileOpIntents(LibraryDatabase& database, const QList<FileOpIntent>& intents) {
    auto rows = encodedIntents(intents);
    if (!rows) return QtFuture::makeReadyFuture(DbResult<QList<qint64>>(tl::make_unexpected(rows.error())));
    auto encoded = std::make_shared<const std::vector<EncodedNewRow>>(std::move(*rows));
    return database.submit([encoded](DbSession& session) { return writeIntentRows(session, *encoded); });
}

DbResult<qint64> journalFileOpIntent(DbSession& session, const FileOpIntent& intent) {
    auto ids = journalFileOpIntents(session, {intent});
    if (!ids) return tl::make_unexpected(ids.error());
    return ids->first();
}

DbResult<qint64> journalFileOpIntent(LibraryDatabase& database, const FileOpIntent& intent) {
    auto ids = journalFileOpIntents(database, {intent});
    if (!ids) return tl::make_unexpected(ids.error());
    return ids->first();
}

DbResult<void> journalFileOpCopy(DbSession& session, qint64 id, const FileIdentity& copy) {
    return syncedTransaction(session, [&]() -> DbResult<void> {
        auto written = session.write(
            "UPDATE file_op_journal SET copy_device = ?, copy_inode = ?, copy_file_system = ? "
            "WHERE id = ? AND phase = 'intent'",
            {static_cast<qint64>(copy.device), static_cast<qint64>(copy.inode),
             storedFileSystem(copy.fileSystem) ? SqlValue(static_cast<qint64>(copy.fileSystem)) : SqlValue(), id},
            journalChange());
        if (!written) return tl::make_unexpected(written.error());
        // A copy that no open step owns could not be told from a stranger's
        // file after a crash.
        if (*written != 1) return dbFailure(DbError::Kind::Failed, QStringLiteral("No open journal step %1.").arg(id));
        return {};
    });
}

DbResult<void> journalFileOpCopy(LibraryDatabase& database, qint64 id, const FileIdentity& copy) {
    return database.run([&](DbSession& session) { return journalFileOpCopy(session, id, copy); });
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

std::optional<FileIdentity> journalledSource(const FileOpJournalEntry& step) {
    return identityOf(step.sourceDevice, step.sourceInode, step.sourceFileSystem);
}

std::optional<FileIdentity> journalledCopy(const FileOpJournalEntry& step) {
    return identityOf(step.copyDevice, step.copyInode, step.copyFileSystem);
}

DbResult<std::vector<FileOpJournalEntry>> openFileOps(DbSession& session) {
    return selectWhere<FileOpJournal>(session, "WHERE phase = 'intent' ORDER BY id");
}

}  // namespace vlx
