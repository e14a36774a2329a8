/*
 * Undoes three kinds of change that touched library rows and no files: a merge of shows, a chosen
 * name, and films moved to TV. Each undo runs in one transaction that first checks the stored
 * entry is still active, then changes the rows and marks the entry undone last, so rows and mark
 * land together or not at all. The caller's entry gets its revertedAt only after that, followed by
 * the audit entry. Callers must read revertedAt to know the result, since a returned sentence can
 * also accompany an undo that went through.
 */
#include "app/track_record/undo_library_changes.h"

#include "app/browse/movies/film_to_tv_texts.h"
#include "app/browse/movies/films_to_episodes.h"
#include "app/core/json.h"
#include "app/core/json_text.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/naming/chosen_name_clash.h"
#include "app/track_record/track_record_store.h"

#include <nlohmann/json.hpp>

#include <QDebug>

#include <array>

namespace vlx {

using namespace Qt::StringLiterals;

namespace {

// The episode columns a merge writes, in the order the undo sets them.
constexpr std::array<const char*, 7> kMergeColumns{"show_name",    "series_tvdb_id",   "series_tmdb_id", "match_status",
                                                   "match_source", "match_confidence", "match_notes"};
// The newest merge record this program writes.
constexpr int kMergeRecordVersion = 2;

// Episodes that had the same seven values before the merge, so one set of parameters puts them all
// back. The values stand in the order of kMergeColumns.
struct MergeGroup {
    SqlParams before;  // the seven earlier values
    std::vector<qint64> ids;
};

// What a merge entry's details say, once parsed. writtenColumns and writtenValues run in parallel
// and hold what the merge wrote; they pick out the rows nothing has changed since.
struct MergeRecord {
    QString into;
    std::vector<QByteArray> writtenColumns;
    SqlParams writtenValues;
    std::vector<MergeGroup> groups;
    std::vector<TitleOverrideRow> droppedNames;
};

// Booleans become 1 or 0, since SQLite has no type of their own for them. An array or object falls
// through to its JSON text, so each kind of value gives something that can be bound.
SqlValue sqlValueOf(const Json& value) {
    if (value.is_null()) return SqlValue();
    if (value.is_boolean()) return qint64{value.get<bool>() ? 1 : 0};
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) return value.get<double>();
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// A missing key, a null, a fraction and a number kept as text all read as no id: 42 is taken, "42"
// is not.
std::optional<qint64> idMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<qint64>();
}

// A record without the list still counts as readable and gives no names. A bad item is skipped on
// its own, so it does not hold back the names beside it.
std::vector<TitleOverrideRow> droppedNamesOf(const Json& record) {
    std::vector<TitleOverrideRow> names;
    const auto list = record.find("droppedNames");
    if (list == record.end() || !list->is_array()) return names;
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        TitleOverrideRow row;
        row.kind = jsonTextMember(item, "kind").value_or(QString());
        row.tvdbId = idMember(item, "tvdbId");
        row.tmdbId = idMember(item, "tmdbId");
        row.name = jsonTextMember(item, "name").value_or(QString());
        row.origin = jsonTextMember(item, "origin").value_or(u"typed"_s);
        row.serviceName = jsonTextMember(item, "serviceName");
        // A name needs a known kind, visible text and at least one positive id to say whose name
        // it is. A tvdbId of 0 with a tmdbId of 42 passes; 0 and no id at all does not.
        const bool usable = (row.kind == u"show" || row.kind == u"movie") && !row.name.trimmed().isEmpty() &&
                            (row.tvdbId.value_or(0) > 0 || row.tmdbId.value_or(0) > 0);
        if (usable) names.push_back(row);
    }
    return names;
}

std::optional<MergeRecord> readMergeRecord(const std::optional<QString>& details) {
    // With exceptions turned off, broken or empty text parses to a discarded value, which is not
    // an object, so the next test catches it too.
    const Json json = Json::parse(details.value_or(QString()).toStdString(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto version = idMember(json, "schemaVersion");
    const auto into = jsonTextMember(json, "into");
    const auto groups = json.find("groups");
    // A record newer than this program knows is refused as a whole: with a limit of 2, version 3
    // is not read, because it may hold changes this undo would miss.
    if (!version || *version > kMergeRecordVersion || !into || groups == json.end() || !groups->is_array()) {
        return std::nullopt;
    }
    MergeRecord record;
    record.into = *into;
    // A record that does not list what the merge wrote is taken to have written the show name
    // alone, so only that column is compared when the rows are picked.
    Json wrote =
        json.contains("wrote") && json["wrote"].is_object() ? json["wrote"] : Json{{"show_name", into->toStdString()}};
    // Walks the fixed column list and not the record's own keys, because these names go into the
    // SQL text unescaped. It also keeps the names and their values in step.
    for (const char* column : kMergeColumns) {
        if (!wrote.contains(column)) continue;
        record.writtenColumns.emplace_back(column);
        record.writtenValues.push_back(sqlValueOf(wrote[column]));
    }
    for (const Json& group : *groups) {
        if (!group.is_object() || !group.contains("before") || !group["before"].is_object() || !group.contains("ids") ||
            !group["ids"].is_array()) {
            continue;
        }
        MergeGroup parsed;
        // Each column gets a value, NULL where the record has none, so that `before` fills exactly
        // the seven placeholders of the SET list.
        for (const char* column : kMergeColumns) {
            parsed.before.push_back(group["before"].contains(column) ? sqlValueOf(group["before"][column])
                                                                     : SqlValue());
        }
        for (const Json& id : group["ids"]) {
            if (id.is_number_integer()) parsed.ids.push_back(id.get<qint64>());
        }
        // A group left without a usable id would match no row, so it is dropped here.
        if (!parsed.ids.empty()) record.groups.push_back(std::move(parsed));
    }
    record.droppedNames = droppedNamesOf(json);
    return record;
}

// Puts the earlier values back on the rows of `group` that still carry what
// the merge wrote; yields how many rows changed.
DbResult<int> separateGroup(DbSession& session, const MergeRecord& record, const MergeGroup& group) {
    QByteArray sql = "UPDATE library_episodes SET ";
    for (std::size_t i = 0; i < kMergeColumns.size(); ++i)
        sql += (i ? ", " : "") + QByteArray(kMergeColumns[i]) + " = ?";
    sql += " WHERE ";
    // IS and not =, because the merge may have written NULL, and a comparison with = NULL is never
    // true. A row renamed or matched again since fails one of these tests and keeps its later
    // values.
    for (const QByteArray& column : record.writtenColumns) sql += column + " IS ? AND ";
    int restored = 0;
    // SQLite limits the parameters of one statement, so the ids go in chunks and the counts are
    // added up. The order of parameters must follow the SQL: with two written columns and three
    // ids, 7 earlier values, 2 written values and 3 ids make 12.
    auto done = forEachChunk<qint64>(group.ids, kPreferredChunk, [&](const std::vector<qint64>& ids) -> DbResult<void> {
        SqlParams params = group.before;
        params.insert(params.end(), record.writtenValues.begin(), record.writtenValues.end());
        params.insert(params.end(), ids.begin(), ids.end());
        auto written = session.write(sql + "id IN (" + placeholders(static_cast<int>(ids.size())) + ")", params,
                                     {{u"library_episodes"_s, TableChangeKind::Update}});
        if (!written) return tl::make_unexpected(written.error());
        restored += *written;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return restored;
}

// Whether the stored entry was marked undone meanwhile (another run got there first).
DbResult<bool> undoneSince(DbSession& session, qint64 entryId) {
    // The query gives 1 for an entry marked undone and 0 for an active one. No value at all counts
    // as not undone.
    auto stored =
        session.queryValue("SELECT reverted_at IS NOT NULL FROM track_record_entries WHERE id = ?", {entryId});
    if (!stored) return tl::make_unexpected(stored.error());
    return *stored && std::get_if<qint64>(&**stored) && std::get<qint64>(**stored) != 0;
}

// Brings back a chosen name the merge dropped, unless its show holds another
// chosen name now or the name now belongs to another show; yields the
// sentence when it stays off.
DbResult<std::optional<QString>> restoreDroppedName(DbSession& session, const TitleOverrideRow& dropped,
                                                    const QDateTime& now) {
    auto rows = allTitleOverrides(session);
    if (!rows) return tl::make_unexpected(rows.error());
    const QString stays = u"Separated again, but the chosen name \""_s + dropped.name + u"\" did not come back: "_s;
    // A name chosen since the merge wins. This is an answer and not an error, so the separated
    // episodes stay separated.
    if (auto current = lookupChosenName(*rows, dropped.kind, dropped.tvdbId, dropped.tmdbId)) {
        return std::optional<QString>(stays + u"the show goes by the chosen name \""_s + current->name + u"\" now."_s);
    }
    const ChosenNameRequest request{dropped.kind,   dropped.serviceName.value_or(QString()),
                                    dropped.tvdbId, dropped.tmdbId,
                                    std::nullopt,   std::nullopt};
    auto clash = checkNameClash(session, request, dropped.name);
    if (!clash) return tl::make_unexpected(clash.error());
    if (*clash) return std::optional<QString>(stays + nameClashMessage(dropped.kind, dropped.name, **clash));
    TitleOverrideRow row = dropped;
    row.id = 0;
    row.updatedAt = now;
    // An origin that is not one of the known ones is stored as "typed", the same default as for a
    // record that names none.
    if (!isTitleOverrideOrigin(row.origin)) row.origin = u"typed"_s;
    // OrIgnore turns a conflict with an existing row into a sentence for the user. As an error it
    // would roll back the whole separation for the sake of one name.
    auto inserted = insertRow(session, TitleOverrides::definition(),
                              TitleOverrides::cells(TitleOverrides::asCompanion(row)), InsertMode::OrIgnore);
    if (!inserted) return tl::make_unexpected(inserted.error());
    if (!inserted->inserted) return std::optional<QString>(stays + u"another chosen name holds that show now."_s);
    return std::optional<QString>();
}

// The audit trail follows the change it describes; the change has happened
// whether or not it can be written, so a failure is only logged.
void auditAfterCommit(LibraryDatabase& database, const QString& operation, const std::optional<QString>& target,
                      const Json& details, const QDateTime& now) {
    AuditLogEntry audit;
    audit.timestamp = now;
    audit.operation = operation;
    audit.targetPath = target;
    audit.details = QString::fromStdString(details.dump());
    if (auto saved = saveAuditLogEntry(database, audit); !saved) {
        qWarning().noquote() << "TrackRecord:" << operation << "not audited:" << saved.error().message;
    }
}

Json idOrNull(std::optional<qint64> id) {
    return id ? Json(*id) : Json(nullptr);
}

// What the transaction hands out when the database did not fail. A `restored` of 0 without
// `alreadyUndone` means no episode still carried the merge's values.
struct MergeUndoOutcome {
    bool alreadyUndone = false;
    int restored = 0;
    QStringList namesRestored;
    QStringList namesLeftOff;  // sentences
};

}  // namespace

// Separates the episodes first and the dropped names after them, because the names come back only
// when at least one episode did. A sentence with revertedAt set tells of names that stayed off;
// without it, nothing was put back.
std::optional<QString> undoShowMerge(LibraryDatabase& database, TrackRecordEntry& entry) {
    const QString alreadyUndone = u"This merge was already undone."_s;
    if (entry.revertedAt) return alreadyUndone;
    const std::optional<MergeRecord> record = readMergeRecord(entry.details);
    if (!record) return u"VLX cannot read what this merge changed, so it cannot undo it."_s;

    const QDateTime now = QDateTime::currentDateTime();
    // The mark goes on a copy, so the caller's entry still reads as active if the transaction
    // fails.
    TrackRecordEntry undone = entry;
    undone.revertedAt = now;
    auto outcome = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<MergeUndoOutcome> {
            MergeUndoOutcome result;
            // The caller's entry was read earlier and may be out of date, so the stored one is
            // asked again inside the transaction that writes.
            auto since = undoneSince(session, entry.id);
            if (!since) return tl::make_unexpected(since.error());
            if (*since) {
                result.alreadyUndone = true;
                return result;
            }
            for (const MergeGroup& group : record->groups) {
                auto separated = separateGroup(session, *record, group);
                if (!separated) return tl::make_unexpected(separated.error());
                result.restored += *separated;
            }
            // Leaves the entry active and the dropped names off. One row is enough to go on: if 3
            // of 10 episodes still match, those 3 are separated, the other 7 keep their later
            // changes, and the merge is marked undone.
            if (result.restored == 0) return result;
            for (const TitleOverrideRow& dropped : record->droppedNames) {
                // The result has two layers: a database error ends the transaction and takes the
                // separated rows back too, while a sentence inside a good result only says that
                // this name stayed off.
                auto leftOff = restoreDroppedName(session, dropped, now);
                if (!leftOff) return tl::make_unexpected(leftOff.error());
                if (*leftOff)
                    result.namesLeftOff << **leftOff;
                else
                    result.namesRestored << dropped.name;
            }
            if (auto saved = saveTrackRecordEntry(session, undone); !saved) return tl::make_unexpected(saved.error());
            return result;
        });
    });
    if (!outcome) {
        qWarning().noquote() << "TrackRecord: merge undo of" << entry.id << "failed:" << outcome.error().message;
        return u"Could not separate \""_s + entry.newFileName + u"\" again. Nothing was changed; try again."_s;
    }
    if (outcome->alreadyUndone) return alreadyUndone;
    if (outcome->restored == 0) {
        return u"Nothing was separated: every episode of this merge has been renamed or matched again since, so "
               u"each keeps that change."_s;
    }
    entry.revertedAt = undone.revertedAt;
    Json details = Json::object();
    details["into"] = record->into.toStdString();
    details["restored"] = outcome->restored;
    if (!outcome->namesRestored.isEmpty()) {
        details["chosenNamesRestored"] = Json::array();
        for (const QString& name : outcome->namesRestored) details["chosenNamesRestored"].push_back(name.toStdString());
    }
    auditAfterCommit(database, u"merge_shows_undo"_s, entry.sourcePath, details, now);
    if (outcome->namesLeftOff.isEmpty()) return std::nullopt;
    return outcome->namesLeftOff.join(u' ');
}

// Puts the earlier chosen name back, or takes the chosen name off when there was none before the
// change. Unlike the merge, a returned sentence here means that nothing was changed and the entry
// stays active.
std::optional<QString> undoTitleOverride(LibraryDatabase& database, TrackRecordEntry& entry) {
    const QString alreadyUndone = u"This change was already undone."_s;
    if (entry.revertedAt) return alreadyUndone;
    const std::optional<MatchJournalEntry> journal = readMatchJournalEntry(entry.details);
    if (!journal) return u"VLX cannot read what this name change was, so it cannot put it back."_s;
    // Refused before the database is touched, because the name belonged to a match that no longer
    // holds.
    if (journal->reason == u"rematch") {
        return u"Fix match removed this name because the show or film was matched to something else. Choose a name "
               u"again with Name… if you want one."_s;
    }
    const ChosenNameRequest request{journal->kind,
                                    journal->serviceName,
                                    journal->tvdbId,
                                    journal->tmdbId,
                                    entry.sourcePath.isEmpty() ? std::nullopt : std::optional(entry.sourcePath),
                                    std::nullopt};
    const QDateTime now = QDateTime::currentDateTime();
    TrackRecordEntry undone = entry;
    undone.revertedAt = now;
    auto refusal = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<std::optional<QString>> {
            auto since = undoneSince(session, entry.id);
            if (!since) return tl::make_unexpected(since.error());
            if (*since) return std::optional<QString>(alreadyUndone);
            // Only a name that comes back can clash with another; taking one off needs no such
            // test.
            if (journal->before) {
                auto clash = checkNameClash(session, request, journal->before->name);
                if (!clash) return tl::make_unexpected(clash.error());
                if (*clash) {
                    return std::optional<QString>(nameClashMessage(journal->kind, journal->before->name, **clash));
                }
            }
            auto rows = allTitleOverrides(session);
            if (!rows) return tl::make_unexpected(rows.error());
            const std::optional<TitleOverrideRow> current =
                lookupChosenName(*rows, journal->kind, journal->tvdbId, journal->tmdbId);
            const std::optional<QString> currentName = current ? std::optional(current->name) : std::nullopt;
            const std::optional<QString> afterName =
                journal->after ? std::optional(journal->after->name) : std::nullopt;
            // Undoing a change from A to B needs the name to be B still. If it has become C,
            // putting A back would lose C, so the later change must go first. When the change took
            // a name off, both sides are empty and agree.
            if (currentName != afterName) {
                return std::optional<QString>(u"The name was changed again after this. Undo the later change first."_s);
            }
            if (journal->before) {
                TitleOverrideRow row;
                // Takes over the row that holds the name now, so it is rewritten in place. The id
                // is 0 when the change had removed the name and there is no row.
                row.id = current ? current->id : 0;
                row.kind = journal->kind;
                row.tvdbId = journal->tvdbId;
                row.tmdbId = journal->tmdbId;
                row.name = journal->before->name;
                row.origin = journal->before->origin;
                row.serviceName =
                    journal->serviceName.isEmpty() ? std::nullopt : std::optional<QString>(journal->serviceName);
                row.updatedAt = now;
                qint64 id = row.id;
                auto saved = saveRow(session, TitleOverrides::definition(),
                                     TitleOverrides::cells(TitleOverrides::asCompanion(row)), id);
                if (!saved) return tl::make_unexpected(saved.error());
            } else if (current) {
                // There was no chosen name before the change, so the row goes and leaves none
                // again.
                auto deleted = deleteRowsByIds(session, TitleOverrides::definition(), {current->id});
                if (!deleted) return tl::make_unexpected(deleted.error());
            }
            if (auto saved = saveTrackRecordEntry(session, undone); !saved) return tl::make_unexpected(saved.error());
            return std::optional<QString>();
        });
    });
    if (!refusal) {
        qWarning().noquote() << "TrackRecord: name undo of" << entry.id << "failed:" << refusal.error().message;
        return u"Could not put the name \""_s + entry.originalFileName + u"\" back. Nothing was changed; try again."_s;
    }
    if (*refusal) return *refusal;
    entry.revertedAt = undone.revertedAt;
    Json details = Json::object();
    details["kind"] = journal->kind.toStdString();
    details["tvdbId"] = idOrNull(journal->tvdbId);
    details["tmdbId"] = idOrNull(journal->tmdbId);
    // Where no name was chosen, the audit entry gives the service's own name, as that is what
    // stood in its place.
    details["restored"] = (journal->before ? journal->before->name : journal->serviceName).toStdString();
    details["replaced"] = (journal->after ? journal->after->name : journal->serviceName).toStdString();
    auditAfterCommit(database, u"title_override_undo"_s, request.path, details, now);
    return std::nullopt;
}

// Leaves the reading of the details to putFilmsBack, so an unreadable record only shows inside the
// transaction, as an empty result and not as an error.
std::optional<QString> undoFilmToTv(LibraryDatabase& database, TrackRecordEntry& entry) {
    const QString alreadyUndone = u"This change was already undone."_s;
    if (entry.revertedAt) return alreadyUndone;
    const QDateTime now = QDateTime::currentDateTime();
    TrackRecordEntry undone = entry;
    undone.revertedAt = now;
    struct Outcome {
        bool alreadyUndone = false;
        std::optional<FilmsPutBack> putBack;
    };
    auto outcome = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<Outcome> {
            Outcome result;
            auto since = undoneSince(session, entry.id);
            if (!since) return tl::make_unexpected(since.error());
            if (*since) {
                result.alreadyUndone = true;
                return result;
            }
            auto putBack = putFilmsBack(session, entry.details.value_or(QString()));
            if (!putBack) return tl::make_unexpected(putBack.error());
            result.putBack = std::move(*putBack);
            // Returns without the mark when the record was unreadable or no film went back, so the
            // entry stays active.
            if (!result.putBack || result.putBack->restored == 0) return result;
            if (auto saved = saveTrackRecordEntry(session, undone); !saved) return tl::make_unexpected(saved.error());
            return result;
        });
    });
    if (!outcome) {
        qWarning().noquote() << "TrackRecord: undo of move to TV" << entry.id << "failed:" << outcome.error().message;
        return u"Could not put \""_s + entry.originalFileName + u"\" back in Movies. Nothing was changed; try again."_s;
    }
    // This test must come first: an entry undone meanwhile leaves `putBack` empty as well, and
    // would otherwise be reported as an unreadable record.
    if (outcome->alreadyUndone) return alreadyUndone;
    if (!outcome->putBack) return filmToTvUnreadableRecord();
    if (outcome->putBack->restored == 0) return noFilmPutBack();
    entry.revertedAt = undone.revertedAt;
    Json details = Json::object();
    details["restored"] = outcome->putBack->restored;
    auditAfterCommit(database, u"film_to_tv_undo"_s, entry.sourcePath, details, now);
    // The films are back and the entry is marked by now; messages only add what the user should
    // know about them.
    if (outcome->putBack->messages.isEmpty()) return std::nullopt;
    return outcome->putBack->messages.join(u' ');
}

}  // namespace vlx
