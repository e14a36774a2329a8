/*
 * Removes preserved originals one at a time or by expiry, and sets their keep mark. Single
 * removals and the purge share a set of busy row ids guarded by a mutex: an id is claimed, the
 * file is trashed or deleted, and only then is the row dropped. Database work runs in separate
 * sessions with the file work between them, and changes to the register are followed by an audit
 * entry. The job body at the end runs the purge and raises a notification when something was
 * removed.
 */
#include "app/trash/originals/preserved_originals_service.h"

#include "app/core/clock.h"
#include "app/core/notification_hook.h"
#include "app/db/library_database.h"
#include "app/trash/originals/originals_audit.h"
#include "app/trash/originals/originals_disk.h"
#include "app/trash/originals/preserved_originals_texts.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>

#include <stdexcept>

namespace vlx {

namespace {

TrashMoveOptions originalsRemoval(const Clock& clock) {
    TrashMoveOptions options;
    options.source = QStringLiteral("Preserved originals");
    // The options hold a pointer to the clock, so the clock must live until the trash call that
    // uses them has returned.
    options.clock = &clock;
    return options;
}

}  // namespace

PreservedOriginals::PreservedOriginals(LibraryDatabase& database, SettingsStore& settings)
    : PreservedOriginals(database, settings, SystemClock::instance()) {}

// The members are references: the database, the settings and the clock must all outlive this
// object.
PreservedOriginals::PreservedOriginals(LibraryDatabase& database, SettingsStore& settings, const Clock& clock)
    : database_(database), settings_(settings), clock_(clock) {}

// Test and insert happen under one lock, so two threads asking for the same id cannot both get
// true. The lock is not held during the file work; the id in the set is what keeps a second action
// out, while other rows stay free.
bool PreservedOriginals::claim(qint64 id) {
    const std::lock_guard lock(busyMutex_);
    if (busy_.contains(id)) return false;
    busy_.insert(id);
    return true;
}

// Only for the holder of a successful claim: any other call would free a row that someone else is
// still working on.
void PreservedOriginals::release(qint64 id) {
    const std::lock_guard lock(busyMutex_);
    busy_.remove(id);
}

// The answer can be out of date as soon as the lock is released. It suits a display; an action has
// to rely on claim instead.
bool PreservedOriginals::isBusy(qint64 id) const {
    const std::lock_guard lock(busyMutex_);
    return busy_.contains(id);
}

QString PreservedOriginals::restoreRefusal(const PreservedOriginal& row) {
    // Rows found lying in an `_originals` folder name themselves as their
    // original: putting them "back" would remove the only copy.
    if (row.originalPath == row.preservedPath) return QStringLiteral("VLX does not know where this original belonged");
    return {};
}

Result<void> PreservedOriginals::setKeepForever(qint64 id, bool keep) {
    // Two levels of result: the outer one carries a database error, the inner optional is empty
    // when the row no longer exists. Reading the row back in the same session supplies the path
    // for the audit entry.
    auto marked = database_.run([&](DbSession& session) -> DbResult<std::optional<PreservedOriginal>> {
        auto saved = markPreservedOriginalKeep(session, id, keep);
        if (!saved) return tl::make_unexpected(saved.error());
        if (saved->kind == SaveOutcome::Kind::Missing) return std::nullopt;
        return preservedOriginalById(session, id);
    });
    if (!marked) return tl::make_unexpected(registerFailure(marked.error()));
    // A row that has disappeared is no error: the call succeeds and writes no audit entry.
    if (*marked)
        recordOriginalsAudit(database_, clock_, QStringLiteral("preserved_original_mark_keep"),
                             (*marked)->preservedPath, nlohmann::ordered_json{{"id", id}, {"keep", keep}});
    return {};
}

Result<std::optional<TrashedFile>> PreservedOriginals::remove(qint64 id) {
    if (!claim(id)) return tl::make_unexpected(QStringLiteral("This original is already being restored or deleted."));
    // Created only after the claim succeeded, so a refused call does not free the running action's
    // id. It releases on every way out of removeClaimed.
    const auto releaseLater = qScopeGuard([&] { release(id); });
    return removeClaimed(id);
}

// The caller must hold the claim on this id. The row is read here, after the claim, because an
// earlier action may have removed it since the user saw the list.
Result<std::optional<TrashedFile>> PreservedOriginals::removeClaimed(qint64 id) {
    auto found = database_.run([&](DbSession& session) { return preservedOriginalById(session, id); });
    if (!found) return tl::make_unexpected(registerFailure(found.error()));
    if (!*found)
        return tl::make_unexpected(QStringLiteral("This original is no longer in the list, so nothing was deleted."));
    const PreservedOriginal row = **found;
    // A copy on a drive that is not plugged in is not gone: its row stays.
    if (pathState(row.preservedPath) == PathState::Nothing && !folderOfPathExists(row.preservedPath))
        return tl::make_unexpected(notConnectedText(row.preservedPath));
    auto removed = trashOrDelete(database_, settings_, row.preservedPath, originalsRemoval(clock_));
    if (!removed)
        return tl::make_unexpected(
            QStringLiteral("\"%1\": %2").arg(QFileInfo(row.preservedPath).fileName(), removed.error().text()));
    // The file goes before the row. The other way round, a failed removal would leave a copy on
    // disk that the list no longer shows. Success without a TrashedFile drops the row as well.
    if (auto dropped = database_.run([&](DbSession& session) { return deletePreservedOriginal(session, id); });
        !dropped)
        return tl::make_unexpected(registerFailure(dropped.error()));
    recordOriginalsAudit(
        database_, clock_, QStringLiteral("preserved_original_delete"), row.preservedPath,
        nlohmann::ordered_json{
            {"id", id}, {"source_feature", row.sourceFeature.toStdString()}, {"size_bytes", row.sizeBytes}});
    return *removed;
}

// Deals with the file only; purgeExpired drops the rows later in one batch. Problems are logged
// and answered with false, so one stuck copy does not hold up the others.
bool PreservedOriginals::purgeOne(const PreservedOriginal& row) {
    // A row marked to be kept is refused here whatever the expiry query returned.
    if (row.userMarkedKeep) return false;
    // Both conditions are needed. If the folder exists and only the file is missing, the purge
    // goes on, so the stale row can be cleared.
    if (pathState(row.preservedPath) == PathState::Nothing && !folderOfPathExists(row.preservedPath)) {
        qInfo().noquote() << QStringLiteral(
                                 "PreservedOriginals: %1 kept for the next clean-up: its folder is not "
                                 "there")
                                 .arg(row.preservedPath);
        return false;
    }
    const auto removed = trashOrDelete(database_, settings_, row.preservedPath, originalsRemoval(clock_));
    if (!removed) {
        qWarning().noquote() << QStringLiteral("PreservedOriginals: %1 kept for the next clean-up: %2")
                                    .arg(row.preservedPath, removed.error().text());
        return false;
    }
    return true;
}

int PreservedOriginals::purgeExpired() {
    auto expired =
        database_.run([this](DbSession& session) { return expiredPreservedOriginals(session, clock_.now()); });
    if (!expired) throw std::runtime_error(registerFailure(expired.error()).toStdString());
    // Collects only the rows whose purgeOne succeeded; the batch delete, the audit entry and the
    // returned count all rest on this list.
    std::vector<qint64> removed;
    for (const PreservedOriginal& row : *expired) {
        // A restore or delete of this row by the user goes first.
        if (!claim(row.id)) continue;
        const auto releaseLater = qScopeGuard([&] { release(row.id); });
        if (purgeOne(row)) removed.push_back(row.id);
    }
    if (removed.empty()) return 0;
    auto dropped = database_.run([&](DbSession& session) { return deletePreservedOriginalsByIds(session, removed); });
    if (!dropped) throw std::runtime_error(registerFailure(dropped.error()).toStdString());
    const int count = static_cast<int>(removed.size());
    // Here a missing audit entry fails the run, unlike in remove and setKeepForever, which ignore
    // that result. The files and rows are already gone at this point.
    if (!recordOriginalsAudit(database_, clock_, QStringLiteral("preserved_original_purge_expired"), std::nullopt,
                              nlohmann::ordered_json{{"count", count}}))
        throw std::runtime_error("the audit entry of the clean-up could not be written");
    return count;
}

MaintenanceJob::Body preservedOriginalsPurgeJobBody(std::function<PreservedOriginals&()> originals,
                                                    const SettingsStore& settings) {
    // The service is fetched through the function at each run, not when the job is built. The
    // settings are captured by reference and must outlive the returned body. An exception from
    // purgeExpired passes through to whoever runs it.
    return [originals = std::move(originals), &settings](std::stop_token) -> std::optional<qint64> {
        const int purged = originals().purgeExpired();
        if (purged > 0)
            raiseNotification(QStringLiteral("backgroundJobFinished"),
                              nlohmann::ordered_json{{"title", "Preserved originals cleaned up"},
                                                     {"summary", purgedOriginalsSummary(purged, isTrashEnabled(settings))
                                                                     .toStdString()}});
        return purged;
    };
}

}  // namespace vlx
