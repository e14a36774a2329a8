/*
 * Rewrites a file's content inside a journalled step, and settles such a step at the next start
 * when a kill cut it off. Both overloads of the replacement end in rewriteInStep, which opens the
 * step, runs the preparation, swaps the content and then closes the step with a record. The two
 * recovery functions work from the journalled step alone: one saves the entry carried in its
 * details and marks it done, the other removes the file the preparation placed. The details JSON
 * is therefore what links a rewrite to its recovery.
 */
#include "app/file_changes/recovery/journalled_content_replacement.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/file_changes/journalled/carried_entry.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"

#include <QDebug>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

// With neither an entry nor a prepared file the step gets no details at all. With only a prepared
// file "/a/b.bak" they are {"preparedFile":"/a/b.bak"}; with both, that key joins the carried
// entry's own object.
std::optional<QString> stepDetails(const ContentStepRecord& record) {
    if (!record.entry && !record.preparedFile) return std::nullopt;
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
    // This assignment replaces the whole object, so it has to come before the preparedFile key is
    // added.
    if (record.entry) details = nlohmann::ordered_json::parse(stepDetailsCarrying(*record.entry).toStdString());
    if (record.preparedFile) details["preparedFile"] = record.preparedFile->toStdString();
    return QString::fromStdString(details.dump());
}

// Parsing is told not to throw: absent or malformed details give a discarded value, which is not
// an object, so they end as nullopt like details without the key.
std::optional<QString> preparedFileOf(const FileOpJournalEntry& step) {
    const auto details = nlohmann::ordered_json::parse(step.details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object()) return std::nullopt;
    const auto prepared = details.find("preparedFile");
    if (prepared == details.end() || !prepared->is_string()) return std::nullopt;
    return QString::fromStdString(prepared->get<std::string>());
}

// Whether the file at `path` is the one a later step of the program's gave
// that name: the journal's identity and size of what it renamed.
bool placedByLaterStep(LibraryDatabase& database, const FileOpJournalEntry& step, const QString& path) {
    const std::optional<FileRecordFacts> there = fileRecordFacts(path);
    if (!there) return false;
    const auto namers = database.run([&](DbSession& session) {
        // Aborted steps are left out, so a rename that was given up cannot vouch for the file.
        return selectWhere<FileOpJournal>(
            session, "WHERE target_path = ? AND id > ? AND phase <> 'aborted' ORDER BY id", {path, step.id});
    });
    // A failed look-up answers no, which makes the caller keep the file instead of removing it.
    if (!namers) return false;
    for (const FileOpJournalEntry& namer : *namers) {
        const std::optional<FileIdentity> placed = journalledSource(namer);
        if (!namesProgramFile(namer.op) || !placed) continue;
        // Both must match: a file system may give a freed inode number to a new file, so identity
        // alone could point at a stranger. A file placed with 900 bytes that now holds 950 no
        // longer counts.
        if (*placed == there->identity && namer.sourceSize == there->size) return true;
    }
    return false;
}

}  // namespace

namespace {

// The rewrite as one `content` step: `prepare` runs first inside it, then the
// content takes the name, and `record` closes the step in one transaction.
// Left open when the record fails, the step costs the next start a look at one
// folder, and the entry it carries is written then.
ContentReplacementResult rewriteInStep(LibraryDatabase& database, const QString& path, const QByteArray& data,
                                       const FileIdentity& expected, const FileChangeOrigin& origin,
                                       const std::optional<QString>& details,
                                       const std::function<Result<void>()>& prepare, const FileChangeRecord& record,
                                       std::optional<QString>* recordError) {
    JournalledFileOp change(database, origin);
    // Stays empty when the callback below never ran, which is how a step that could not be
    // journalled is told apart from a failed preparation or replacement.
    std::optional<ContentReplacementResult> result;
    const bool replaced = change.rewrite(path, details, [&] {
        if (prepare) {
            // A failed preparation ends the step before replaceFileContent is reached, so the file
            // keeps its old bytes.
            if (const Result<void> prepared = prepare(); !prepared) {
                result = ContentReplacementResult{ContentReplacementOutcome::Failed, prepared.error()};
                return false;
            }
        }
        result = replaceFileContent(path, data, expected);
        return result->outcome == ContentReplacementOutcome::Replaced;
    });
    if (!result) {
        return {ContentReplacementOutcome::Failed,
                QStringLiteral("%1 was not rewritten: the step could not be recorded first (%2)")
                    .arg(path, change.journalError().value_or(QString()))};
    }
    if (!replaced) return *result;
    // The new content is already in place here, so a failed record does not change the outcome:
    // the caller still gets Replaced and learns of the failure only through recordError, or from
    // the log when that is null.
    if (auto closed = change.record(record); !closed) {
        qWarning().noquote() << "Journal: could not record the rewrite of" << path << ":" << closed.error().message;
        if (recordError) *recordError = closed.error().message;
    }
    return *result;
}

}  // namespace

ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const QString& recordSource, const ContentStepRecord& record) {
    const std::optional<QString> batch = record.entry ? record.entry->batchId : std::nullopt;
    const FileChangeRecord closing{QDateTime::currentDateTimeUtc(), std::nullopt,
                                   [&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                       // Entries already in the list are dropped, so the step
                                       // closes with exactly the carried entry, or with none.
                                       entries.clear();
                                       if (record.entry) entries.push_back(*record.entry);
                                       return {};
                                   },
                                   false};
    return rewriteInStep(database, path, data, expected, FileChangeOrigin{recordSource, batch, std::nullopt},
                         stepDetails(record), record.prepare, closing, nullptr);
}

ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const FileChangeOrigin& origin,
                                                      const std::optional<QString>& details,
                                                      const FileChangeRecord& record,
                                                      std::optional<QString>* recordError) {
    return rewriteInStep(database, path, data, expected, origin, details, {}, record, recordError);
}

DbResult<void> recordRecoveredRewrite(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const std::optional<TrackRecordEntry> carried = entryCarriedBy(step);
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            // A step without a carried entry still gets its stamps renewed and is closed.
            if (carried) {
                TrackRecordEntry entry = *carried;
                if (auto saved = saveTrackRecordEntry(session, entry); !saved)
                    return tl::make_unexpected(saved.error());
            }
            if (auto renewed = renewStampsOfRecoveredStepIn(session, step); !renewed) return renewed;
            // Marked done last and in the same transaction: an error above returns first, and the
            // step stays open with nothing half recorded.
            return markFileOpsDone(session, {step.id});
        });
    });
}

void removeRewritePreparation(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const std::optional<QString> prepared = preparedFileOf(step);
    // The preparation runs inside the content step, so the step that named its file has a higher
    // id than this one. A file at that path which no such step accounts for is left alone.
    if (!prepared || !placedByLaterStep(database, step, *prepared)) return;
    if (const RemovalResult removed = removeFile(*prepared); removed.outcome == RemovalOutcome::Failed) {
        qWarning().noquote() << "Recovery: could not remove" << *prepared
                             << "of a rewrite that never happened:" << removed.message;
    }
}

}  // namespace vlx
