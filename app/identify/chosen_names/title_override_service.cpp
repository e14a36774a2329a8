/*
 * Turns the name a user picks into a title_overrides row, or removes that row again. Both changes
 * first refuse an unmatched request without using the database. They then run one transaction that
 * looks up the stored choice, changes the row and adds the Track Record entry, so a failure in a
 * later step undoes the earlier ones. A refusal met inside the transaction leaves it as an error,
 * and outcomeOf sorts it from real database errors afterwards. The service class wraps the same
 * functions as jobs for the database's worker.
 */
#include "app/identify/chosen_names/title_override_service.h"

#include "app/catalog/names/naming_text.h"
#include "app/catalog/names/title_normalization.h"
#include "app/core/clock.h"
#include "app/core/json_values.h"
#include "app/core/text_sanitizer.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/identify/chosen_names/chosen_name_index.h"
#include "app/identify/chosen_names/name_clash.h"

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

using OrderedJson = nlohmann::ordered_json;

// A refusal travels through the transaction as its failure, so that the
// transaction rolls back; the caller tells it apart by the flag it set.
struct Refusal {
    // Filled only by refuse, so when it is empty a failed transaction means a database error.
    std::optional<QString> sentence;
    DbError refuse(const QString& text) {
        sentence = text;
        return DbError::of(DbError::Kind::RefusedWrite, text);
    }
};

// Success is tested first, then the refusal, whose error would otherwise be reported as a database
// failure with refused false.
ChosenNameOutcome outcomeOf(const DbResult<ChosenNameResult>& result, const Refusal& refusal) {
    if (result) return *result;
    if (refusal.sentence) return tl::make_unexpected(ChosenNameError{true, *refusal.sentence});
    return tl::make_unexpected(ChosenNameError{false, result.error().message});
}

bool knownOrigin(const QString& origin) {
    return origin == u"english" || origin == u"original" || origin == u"alias" || origin == u"typed";
}

// The audit entry follows a committed change; the change stands even when it
// cannot be written.
void recordChangeAudit(DbSession& session, const QString& operation, const ChosenNameRequest& request,
                       const ChosenNameResult& result, const QDateTime& now) {
    OrderedJson details = OrderedJson::object();
    details["kind"] = request.kind.toStdString();
    details["tvdbId"] = jsonOrNull(request.tvdbId);
    details["tmdbId"] = jsonOrNull(request.tmdbId);
    // With no previous name the entry holds an empty string, whereas a missing id goes through
    // jsonOrNull.
    details["from"] = result.previousName.value_or(QString()).toStdString();
    details["to"] = result.newName.toStdString();
    AuditLogEntry entry;
    entry.timestamp = now;
    entry.operation = operation;
    entry.targetPath = request.path;
    entry.details = QString::fromStdString(details.dump());
    // The change has been committed by now, so a failure here is logged and not passed on;
    // reporting it would tell the user that nothing was saved.
    if (auto saved = saveAuditLogEntry(session, entry); !saved)
        qWarning().noquote() << QStringLiteral("Chosen names: the audit entry could not be written: ") +
                                    saved.error().message;
}

// The ids the new row may hold: the request's, else the stored row's; an id
// that another chosen name of the kind holds already falls back likewise.
struct StoredIds {
    std::optional<qint64> tvdb;
    std::optional<qint64> tmdb;
};
// Prefers the request's ids so that a stored row gains ids learned since. Say the row holds
// TheTVDB 5 and no TMDB id, and the request brings TMDB 7, which another row of the kind holds:
// the TMDB id falls back to none and TheTVDB 5 is kept. Both ids can end up absent when no row is
// stored, which the caller has to handle.
StoredIds idsToStore(const ChosenNameRequest& request, const ChosenNameIndex& index,
                     const std::optional<TitleOverrideRow>& existing) {
    StoredIds ids;
    ids.tvdb = positiveId(request.tvdbId) ? request.tvdbId : (existing ? existing->tvdbId : std::nullopt);
    ids.tmdb = positiveId(request.tmdbId) ? request.tmdbId : (existing ? existing->tmdbId : std::nullopt);
    for (const TitleOverrideRow& row : index.rows()) {
        // The row being replaced is left out, or its own ids would count as taken.
        if (row.kind != request.kind || (existing && row.id == existing->id)) continue;
        if (ids.tvdb && row.tvdbId == ids.tvdb) ids.tvdb = existing ? existing->tvdbId : std::nullopt;
        if (ids.tmdb && row.tmdbId == ids.tmdb) ids.tmdb = existing ? existing->tmdbId : std::nullopt;
    }
    return ids;
}

DbResult<void> writeRow(DbSession& session, const std::optional<TitleOverrideRow>& existing, const QString& kind,
                        const StoredIds& ids, const QString& name, const QString& origin, const QString& serviceName,
                        const QDateTime& now) {
    const auto idValue = [](std::optional<qint64> id) { return id ? SqlValue(*id) : SqlValue(); };
    // Both statements bind these seven values in this order. The UPDATE needs the row id as an
    // eighth, for its WHERE clause, so it must be appended last.
    SqlParams params{kind, idValue(ids.tvdb), idValue(ids.tmdb), name, origin, serviceName, toSqlValue(now)};
    if (existing) {
        params.push_back(existing->id);
        auto written = session.write(
            "UPDATE title_overrides SET kind = ?, tvdb_id = ?, tmdb_id = ?, name = ?, origin = ?, service_name = ?, "
            "updated_at = ? WHERE id = ?",
            params, {{QStringLiteral("title_overrides"), TableChangeKind::Update}});
        if (!written) return tl::make_unexpected(written.error());
        return {};
    }
    return session.execute(
        "INSERT INTO title_overrides (kind, tvdb_id, tmdb_id, name, origin, service_name, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        params, {{QStringLiteral("title_overrides"), TableChangeKind::Insert}});
}

}  // namespace

QString showOrFilmWord(const QString& kind) {
    return kind == u"show" ? QStringLiteral("show") : QStringLiteral("film");
}

// Each format or control character becomes one space, so a tab between two words still separates
// them. The text is trimmed before the cut, so that outer spaces do not use up the 200 characters,
// and again after it, because the cut can leave a space at the end.
QString chosenNameText(const QString& typed) {
    QString text = typed;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Format || c.category() == QChar::Other_Control) c = u' ';
    }
    return truncateText(text.trimmed(), 200).trimmed();
}

std::optional<QString> notMatchedSentence(const ChosenNameRequest& request) {
    // One usable id is enough; the other may be missing.
    if (positiveId(request.tvdbId) || positiveId(request.tmdbId)) return std::nullopt;
    return QStringLiteral("This ") + showOrFilmWord(request.kind) +
           QStringLiteral(" is not matched yet. Use Fix match first, then choose its name.");
}

DbResult<std::optional<QString>> checkNameClash(DbSession& session, const ChosenNameRequest& request,
                                                const QString& name) {
    auto library = loadLibraryNameIndex(session);
    if (!library) return tl::make_unexpected(library.error());
    auto rows = allTitleOverrides(session);
    if (!rows) return tl::make_unexpected(rows.error());
    // The name is turned into its comparison key here, in the same way as findNameClash treats the
    // library's names.
    return findNameClash(*library, request.kind, titleComparisonKey(name), *rows, positiveId(request.tmdbId),
                         positiveId(request.tvdbId), request.year);
}

ChosenNameOutcome setChosenName(DbSession& session, const ChosenNameRequest& request, const QString& typed,
                                const QString& origin, const QDateTime& now) {
    if (auto sentence = notMatchedSentence(request)) return tl::make_unexpected(ChosenNameError{true, *sentence});
    const QString name = chosenNameText(typed);
    // Checks the cleaned text and not the typed one, because the cleaned text is what gets stored.
    if (auto check = checkFolderName(name); !check) return tl::make_unexpected(ChosenNameError{true, check.error()});
    // An unknown origin is stored as "typed" and not refused. The comparison is exact, so "Alias"
    // with a capital also becomes "typed".
    const QString storedOrigin = knownOrigin(origin) ? origin : QStringLiteral("typed");

    Refusal refusal;
    // The clash check runs inside the transaction that writes the row. Moved in front of it,
    // another change could take the name between the check and the write.
    auto result = session.transaction([&]() -> DbResult<ChosenNameResult> {
        auto clash = checkNameClash(session, request, name);
        if (!clash) return tl::make_unexpected(clash.error());
        if (*clash) return tl::make_unexpected(refusal.refuse(nameClashMessage(request.kind, name, **clash)));
        auto index = loadChosenNameIndex(session);
        if (!index) return tl::make_unexpected(index.error());
        // The lookup decides everything below: whether a row is updated or inserted, what the
        // previous name was, and whether there is anything to do.
        const auto existing = index->lookup(request.kind, request.tvdbId, request.tmdbId);
        const QString previousName = existing ? existing->name : request.serviceName;
        // Applies only while no choice is stored. With one stored, picking the service's name
        // writes it as a choice like any other; removing the row is left to clearChosenName.
        if (!existing && name == request.serviceName.trimmed()) return ChosenNameResult{false, name, previousName, {}};
        // The origin counts too: the same name picked as "alias" after being "typed" is written as
        // a change.
        if (existing && existing->name == name && existing->origin == storedOrigin)
            return ChosenNameResult{false, name, previousName, {}};

        const StoredIds ids = idsToStore(request, *index, existing);
        // A row without ids could not be matched to its item again, so the name is refused before
        // anything is written.
        if (!ids.tvdb && !ids.tmdb) {
            return tl::make_unexpected(
                refusal.refuse(QStringLiteral("VLX could not keep the name: another choice already holds this "
                                              "match. Use Fix match to check it, then try again.")));
        }
        // The service's name is taken from the request, then from the stored row, and last from
        // the chosen name itself, so that the column is not left empty.
        QString serviceName = request.serviceName.trimmed();
        if (serviceName.isEmpty() && existing) serviceName = existing->serviceName.value_or(QString());
        if (serviceName.isEmpty()) serviceName = name;
        if (auto written = writeRow(session, existing, request.kind, ids, name, storedOrigin, serviceName, now);
            !written)
            return tl::make_unexpected(written.error());

        ChosenNameRecord change{request.kind,          ids.tvdb,     ids.tmdb,
                                serviceName,           std::nullopt, ChosenNameState{name, storedOrigin},
                                QStringLiteral("user")};
        // The record's before state stays empty for a first choice, which sets it apart from a
        // replaced one; the after state is already filled in above.
        if (existing) change.before = ChosenNameState{existing->name, existing->origin};
        auto entry = recordChosenNameChange(session, request, change, name, previousName, now);
        // Returning the error here also takes back the row written above, so no choice is kept
        // without its Track Record entry.
        if (!entry) return tl::make_unexpected(entry.error());
        return ChosenNameResult{true, name, previousName, *entry};
    });
    // An unchanged result is a success as well, so the flag is tested to keep it out of the audit
    // log.
    if (result && result->changed)
        recordChangeAudit(session, QStringLiteral("title_override_set"), request, *result, now);
    return outcomeOf(result, refusal);
}

// Mirrors setChosenName without the name and clash checks: the stored choice becomes the before
// state, and the after state is empty.
ChosenNameOutcome clearChosenName(DbSession& session, const ChosenNameRequest& request, const QDateTime& now) {
    if (auto sentence = notMatchedSentence(request)) return tl::make_unexpected(ChosenNameError{true, *sentence});
    Refusal refusal;
    auto result = session.transaction([&]() -> DbResult<ChosenNameResult> {
        auto index = loadChosenNameIndex(session);
        if (!index) return tl::make_unexpected(index.error());
        const auto existing = index->lookup(request.kind, request.tvdbId, request.tmdbId);
        QString serviceName = request.serviceName.trimmed();
        // Read from the row before it is deleted, since the row may be the only place that still
        // knows the service's name.
        if (serviceName.isEmpty() && existing) serviceName = existing->serviceName.value_or(QString());
        // Nothing stored is a success without a change, so clearing twice does no harm; both names
        // are then the service's.
        if (!existing) return ChosenNameResult{false, serviceName, serviceName, {}};
        auto deleted = session.write("DELETE FROM title_overrides WHERE id = ?", {existing->id},
                                     {{QStringLiteral("title_overrides"), TableChangeKind::Delete}});
        if (!deleted) return tl::make_unexpected(deleted.error());
        // The ids come from the deleted row and not from the request, so the record describes
        // exactly what was removed.
        ChosenNameRecord change{request.kind,
                                existing->tvdbId,
                                existing->tmdbId,
                                serviceName,
                                ChosenNameState{existing->name, existing->origin},
                                std::nullopt,
                                QStringLiteral("user")};
        auto entry = recordChosenNameChange(session, request, change, serviceName, existing->name, now);
        if (!entry) return tl::make_unexpected(entry.error());
        return ChosenNameResult{true, serviceName, existing->name, *entry};
    });
    if (result && result->changed)
        recordChangeAudit(session, QStringLiteral("title_override_clear"), request, *result, now);
    return outcomeOf(result, refusal);
}

// The clock is kept by reference and must outlive the service, while the database is shared and
// stays alive with it.
TitleOverrideService::TitleOverrideService(std::shared_ptr<LibraryDatabase> database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

QFuture<ChosenNameOutcome> TitleOverrideService::setChosenName(const ChosenNameRequest& request, const QString& name,
                                                               const QString& origin) const {
    // The time is taken before the job is queued, so the change carries the moment it was asked
    // for and not the moment the worker reached it.
    const QDateTime now = clock_.now();
    // The arguments are captured by value because the job may run after the caller's own have
    // gone. The vlx:: prefix is needed, as the plain name would find this member function first.
    return database_->submit([request, name, origin, now](DbSession& session) {
        return vlx::setChosenName(session, request, name, origin, now);
    });
}

QFuture<ChosenNameOutcome> TitleOverrideService::clearChosenName(const ChosenNameRequest& request) const {
    const QDateTime now = clock_.now();
    return database_->submit(
        [request, now](DbSession& session) { return vlx::clearChosenName(session, request, now); });
}

QFuture<DbResult<std::optional<TitleOverrideRow>>> TitleOverrideService::currentChosenName(
    const ChosenNameRequest& request) const {
    // Only reads, so it opens no transaction; a missing choice is a success holding no row,
    // distinct from a failed load.
    return database_->submit([request](DbSession& session) -> DbResult<std::optional<TitleOverrideRow>> {
        auto index = loadChosenNameIndex(session);
        if (!index) return tl::make_unexpected(index.error());
        return index->lookup(request.kind, request.tvdbId, request.tmdbId);
    });
}

}  // namespace vlx
