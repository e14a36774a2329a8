/*
 * Turns the facts of a trash move, a restore or a permanent delete into the JSON text a journal
 * step carries, and back again. The service serialises the facts as it takes the disk step, then
 * builds the note and the Track Record entry from the same values, so the readers here can supply
 * them again after a kill. Nothing is shared between calls. Just one function touches the
 * database, and it works inside the session it is handed.
 */
#include "app/trash/trash_records.h"

#include "app/db/db_session.h"
#include "app/db/tables/table_helpers.h"

#include "app/file_changes/path_parts.h"
#include "app/file_changes/rename_records.h"

namespace vlx {

namespace {

// Parses with exceptions off, so absent text, broken JSON and valid JSON of another kind, such as
// "[1]", all come back as null. Looking up a key in that null finds nothing, which the callers
// rely on.
nlohmann::ordered_json parsedObject(const std::optional<QString>& text) {
    if (!text) return nullptr;
    auto parsed = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::ordered_json(nullptr);
}

}  // namespace

// "entry" is written even when null: null says the caller's own records tell the change, while a
// missing key makes trashMoveFactsOf reject the step.
QString trashMoveStepDetails(const TrashMoveFacts& facts) {
    nlohmann::ordered_json details{{"note", facts.note}, {"entry", facts.entryDetails}};
    if (facts.keptBy) details["keptBy"] = *facts.keptBy;
    if (facts.finishAfterKill) details["finishAfterKill"] = true;
    return QString::fromStdString(details.dump());
}

std::optional<TrashMoveFacts> trashMoveFactsOf(const std::optional<QString>& stepDetails) {
    const nlohmann::ordered_json details = parsedObject(stepDetails);
    const auto entry = details.find("entry");
    if (!details.is_object() || !details.contains("note") || !details["note"].is_object() || entry == details.end() ||
        !(entry->is_object() || entry->is_null()))
        return std::nullopt;
    TrashMoveFacts facts{details["note"], details["entry"]};
    // A note that does not say where the file came from makes the whole step unreadable, not just
    // the note.
    if (originalPathInNote(facts.note).isEmpty()) return std::nullopt;
    const auto keptBy = details.find("keptBy");
    if (keptBy != details.end() && keptBy->is_number_integer()) facts.keptBy = keptBy->get<qint64>();
    facts.finishAfterKill = details.value("finishAfterKill", false);
    return facts;
}

DbResult<void> pointKeepingEntryIn(DbSession& session, qint64 keptBy, const QString& trashed) {
    auto entry = selectById<TrackRecordEntries>(session, keptBy);
    if (!entry) return tl::make_unexpected(entry.error());
    if (!*entry) return {};
    nlohmann::ordered_json details = parsedObject((*entry)->details);
    // Absent or unreadable details are replaced by a fresh object; otherwise the other keys
    // survive, since the whole text is written back.
    if (!details.is_object()) details = nlohmann::ordered_json::object();
    details["trashPath"] = trashed.toStdString();
    const std::vector<TableChange> changes{TableChange{QStringLiteral("track_record_entries")}};
    auto written = session.write("UPDATE track_record_entries SET details = ? WHERE id = ?",
                                 {QString::fromStdString(details.dump()), keptBy}, changes);
    if (!written) return tl::make_unexpected(written.error());
    return {};
}

// The "trash" entry's details go in as one string, not as nested JSON, so restoring the library
// row gets the very text that was stored.
QString trashRestoreStepDetails(const TrashRestoreFacts& facts) {
    nlohmann::ordered_json details{{"entry", facts.entryDetails}};
    if (facts.trashEntryDetails) details["trashEntryDetails"] = facts.trashEntryDetails->toStdString();
    return QString::fromStdString(details.dump());
}

std::optional<TrashRestoreFacts> trashRestoreFactsOf(const std::optional<QString>& stepDetails) {
    const nlohmann::ordered_json details = parsedObject(stepDetails);
    const auto entry = details.find("entry");
    // This also covers unreadable details, as a null has no "entry".
    if (entry == details.end() || !(entry->is_object() || entry->is_null())) return std::nullopt;
    TrashRestoreFacts facts{details["entry"], std::nullopt};
    if (details.contains("trashEntryDetails") && details["trashEntryDetails"].is_string())
        facts.trashEntryDetails = QString::fromStdString(details["trashEntryDetails"].get<std::string>());
    return facts;
}

QString deleteStepDetails(const DeleteStepFacts& facts) {
    nlohmann::ordered_json details{{"inTrash", facts.inTrash}};
    if (facts.libraryRow.is_object()) details["libraryRow"] = facts.libraryRow;
    if (facts.finishAfterKill) details["finishAfterKill"] = true;
    return QString::fromStdString(details.dump());
}

// Never fails, unlike the two readers above: each field is checked alone and keeps its default
// when missing or of the wrong type. {"inTrash": true, "libraryRow": 5} gives a file in the trash
// with no row to remove.
DeleteStepFacts deleteStepFactsOf(const std::optional<QString>& stepDetails) {
    const nlohmann::ordered_json details = parsedObject(stepDetails);
    DeleteStepFacts facts;
    if (!details.is_object()) return facts;
    if (const auto inTrash = details.find("inTrash"); inTrash != details.end() && inTrash->is_boolean())
        facts.inTrash = inTrash->get<bool>();
    if (const auto row = details.find("libraryRow"); row != details.end() && row->is_object()) facts.libraryRow = *row;
    if (const auto finish = details.find("finishAfterKill"); finish != details.end() && finish->is_boolean())
        facts.finishAfterKill = finish->get<bool>();
    return facts;
}

nlohmann::ordered_json trashNote(const QString& originalPath, const QDateTime& deletedAt,
                                 std::optional<qint64> itemId) {
    nlohmann::ordered_json note;
    note["schema"] = "vlx-trash-entry";
    note["version"] = 1;
    note["originalPath"] = originalPath.toStdString();
    // Written without a UTC offset, as in "2024-03-05T14:07:09.250", so the text alone does not
    // tell the time zone.
    note["deletedAt"] = deletedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    if (itemId) note["itemId"] = *itemId;
    return note;
}

// Keys keep their insertion order, also through the journal, so a note read back from a step gives
// the same bytes.
QByteArray trashNoteText(const nlohmann::ordered_json& note) {
    return QByteArray::fromStdString(note.dump(2));
}

QString originalPathInNote(const nlohmann::ordered_json& note) {
    const auto path = note.find("originalPath");
    if (path == note.end() || !path->is_string()) return {};
    return QString::fromStdString(path->get<std::string>());
}

// Built as a rename from the original to the trashed path, then retyped. restoreFromTrash looks
// the entry up by the type "trash" and the trashed path, so both must stay as they are.
TrackRecordEntry trashMoveEntry(const QString& originalPath, const QString& trashedPath, const QString& source,
                                const QDateTime& changedAt, const std::optional<QString>& batchId,
                                const nlohmann::ordered_json& details) {
    TrackRecordEntry entry =
        renameTrackRecordEntry(originalPath, trashedPath, source.isEmpty() ? QStringLiteral("Trash") : source,
                               changedAt, batchId, QString::fromStdString(details.dump()));
    entry.changeType = QStringLiteral("trash");
    return entry;
}

TrackRecordEntry trashRestoreEntry(const QString& trashedPath, const QString& destination, const QDateTime& changedAt,
                                   const nlohmann::ordered_json& details) {
    TrackRecordEntry record = renameTrackRecordEntry(trashedPath, destination, QStringLiteral("Trash"), changedAt,
                                                     std::nullopt, QString::fromStdString(details.dump()));
    record.changeType = QStringLiteral("trash_restore");
    return record;
}

// Null details come out as {"recovered": true}, so a caller to whom null means "no entry" must
// test for it first.
nlohmann::ordered_json recoveredTrashDetails(nlohmann::ordered_json details) {
    if (!details.is_object()) details = nlohmann::ordered_json::object();
    details["recovered"] = true;
    return details;
}

}  // namespace vlx
