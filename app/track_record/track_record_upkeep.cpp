/*
 * Reads and saves the automatic clearing settings, works out the cutoff they imply, counts what a
 * clearing would take, and moves an old JSON list into the table. The reader for the dialog falls
 * back to defaults, but the cutoff demands a stored positive number of days, so no deletion rests
 * on a default. The import checks the whole file, stores it in one transaction and only then
 * deletes it.
 */
#include "app/track_record/track_record_upkeep.h"

#include "app/core/file_io.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/result_row.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/file_removal.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

namespace vlx {

TrackRecordAutoClearSettings readTrackRecordAutoClearSettings(const SettingsStore& settings) {
    TrackRecordAutoClearSettings read;
    read.enabled = settings.getBool(kTrackRecordAutoClearEnabledKey).value_or(false);
    // A stored number is passed on as it is, even 0 or below; the check for a positive one is in
    // trackRecordAutoClearCutoff().
    if (const auto days = settings.getInt(kTrackRecordAutoClearDaysKey)) read.days = static_cast<int>(*days);
    return read;
}

void saveTrackRecordAutoClearSettings(SettingsStore& settings, const TrackRecordAutoClearSettings& chosen) {
    settings.setBool(kTrackRecordAutoClearEnabledKey, chosen.enabled);
    settings.setInt(kTrackRecordAutoClearDaysKey, chosen.days);
}

int trackRecordAutoClearDaysFromText(const QString& text) {
    bool whole = false;
    // `whole` turns false for "7.5", "abc" or a number too large for an int. Those give 90, as
    // does "0", while " 7 " gives 7.
    const int days = text.trimmed().toInt(&whole);
    return whole && days >= 1 ? days : kTrackRecordAutoClearDefaultDays;
}

std::optional<QDateTime> trackRecordAutoClearCutoff(const SettingsStore& settings, const QDateTime& now) {
    if (!settings.getBool(kTrackRecordAutoClearEnabledKey).value_or(false)) return std::nullopt;
    const auto days = settings.getInt(kTrackRecordAutoClearDaysKey);
    // Switched on without a stored number, clearing removes nothing, although the dialog's reader
    // reports 90 days.
    if (!days || *days <= 0) return std::nullopt;
    // Counts back to the second and not to midnight: 7 days are 604800 seconds before `now`.
    return now.addSecs(-*days * 86400);
}

DbResult<TrackRecordClearCount> countTrackRecordEntriesBefore(LibraryDatabase& database, const QDateTime& cutoff) {
    return database.run([&cutoff](DbSession& session) -> DbResult<TrackRecordClearCount> {
        TrackRecordClearCount count;
        // COUNT(reverted_at) skips nulls, so the difference is the rows not undone: 10 rows, 3 of
        // them with the column set, give 10 and 7.
        auto done = session.query(
            "SELECT COUNT(*), COUNT(*) - COUNT(reverted_at) FROM track_record_entries WHERE changed_at < ?",
            {toSqlValue(cutoff)}, [&count](const ResultRow& row) {
                qint64 entries = 0;
                qint64 active = 0;
                readColumn(row, 0, entries);
                readColumn(row, 1, active);
                count = {static_cast<int>(entries), static_cast<int>(active)};
                // The aggregate yields a single row, so no further one is needed.
                return false;
            });
        if (!done) return tl::make_unexpected(done.error());
        return count;
    });
}

QString legacyTrackRecordFile() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : documents + QStringLiteral("/track_record.json");
}

Result<int> importLegacyTrackRecord(LibraryDatabase& database, const QString& filePath) {
    // No path and no file both mean 0 entries and no error, which is also what a start after a
    // finished import finds.
    if (filePath.isEmpty() || !QFileInfo::exists(filePath)) return 0;
    const auto text = readWholeFile(filePath);
    if (!text) return tl::make_unexpected(text.error());
    const auto list = parseUntrustedJson<nlohmann::ordered_json>(*text);
    if (list.is_discarded() || !list.is_array())
        return tl::make_unexpected(QStringLiteral("%1 is not a list of Track Record entries").arg(filePath));
    // Every element is read before anything is stored, so a bad one stores nothing.
    std::vector<TrackRecordEntry> entries;
    entries.reserve(list.size());
    for (const auto& element : list) {
        if (!element.is_object())
            return tl::make_unexpected(QStringLiteral("%1 holds an element that is not an entry").arg(filePath));
        auto entry = trackRecordEntryFromJsonMap(element);
        if (!entry) return tl::make_unexpected(entry.error());
        // An id of 0 makes the entry a new row, so an id from the file cannot collide with one
        // already in the table.
        entry->id = 0;
        entries.push_back(std::move(*entry));
    }
    auto stored = database.run([&entries](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (TrackRecordEntry& entry : entries) {
                // The first failure leaves the loop with an error, so the transaction keeps none
                // of the rows saved before it.
                if (auto saved = saveTrackRecordEntry(session, entry); !saved)
                    return tl::make_unexpected(saved.error());
            }
            return {};
        });
    });
    if (!stored) return tl::make_unexpected(stored.error().message);
    // Deleting the file any earlier could lose the entries if saving failed. A failure to delete
    // does not change the result, because the rows are in.
    if (const RemovalResult removed = removeFile(filePath); removed.outcome == RemovalOutcome::Failed)
        qWarning().noquote() << QStringLiteral("TrackRecord: failed to delete import file: %1").arg(removed.message);
    return static_cast<int>(entries.size());
}

void auditTrackRecordClear(AuditLog& audit, int rows, const QString& mode) {
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
    details["rows"] = rows;
    details["mode"] = mode.toStdString();
    auto written = audit.recordAudit(QStringLiteral("track_record_clear"), std::nullopt, details);
    // The continuation only logs and captures nothing, so it does not depend on what still exists
    // when it runs.
    written.then([](const DbResult<qint64>& result) {
        if (!result)
            qWarning().noquote()
                << QStringLiteral("track_record: audit of the clear failed: %1").arg(result.error().message);
    });
}

}  // namespace vlx
