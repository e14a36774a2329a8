/*
 * Guards work on single preserved originals and lets one be marked to be kept. A set of ids under
 * one mutex tells which rows are being worked on: claim adds an id and release takes it out. The
 * keep mark goes to the database first and to the audit after.
 */
#include "app/rename/originals/preserved_originals_service.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/rename/originals/originals_audit.h"

#include <nlohmann/json.hpp>

namespace vlx {

PreservedOriginals::PreservedOriginals(LibraryDatabase& database, SettingsStore& settings)
    : PreservedOriginals(database, settings, SystemClock::instance()) {}

PreservedOriginals::PreservedOriginals(LibraryDatabase& database, SettingsStore& settings, const Clock& clock)
    : database_(database), settings_(settings), clock_(clock) {}

// Test and insert happen under one lock, so of two callers with the same id just one gets true.
// Only that one may call release; the other would free a claim it does not hold.
bool PreservedOriginals::claim(qint64 id) {
    const std::lock_guard lock(busyMutex_);
    if (busy_.contains(id)) return false;
    busy_.insert(id);
    return true;
}

void PreservedOriginals::release(qint64 id) {
    const std::lock_guard lock(busyMutex_);
    busy_.remove(id);
}

// The answer may be out of date once the lock is gone; use claim to act on it.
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

tl::expected<void, QString> PreservedOriginals::setKeepForever(qint64 id, bool keep) {
    auto marked = database_.run([&](DbSession& session) -> DbResult<std::optional<PreservedOriginal>> {
        auto saved = markPreservedOriginalKeep(session, id, keep);
        if (!saved) return tl::make_unexpected(saved.error());
        // A missing row is not an error: the empty optional makes the call succeed with no audit
        // entry.
        if (saved->kind == SaveOutcome::Kind::Missing) return std::nullopt;
        return preservedOriginalById(session, id);
    });
    if (!marked) return tl::make_unexpected(registerFailure(marked.error()));
    if (*marked)
        recordOriginalsAudit(database_, clock_, QStringLiteral("preserved_original_mark_keep"),
                             (*marked)->preservedPath, nlohmann::ordered_json{{"id", id}, {"keep", keep}});
    return {};
}

}  // namespace vlx
