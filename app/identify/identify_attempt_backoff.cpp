/*
 * Wraps the stored look-up misses of one kind for the length of a phase. load() reads them into a
 * hash keyed by item key, dueAttempts() judges an item against that snapshot, and recordMiss()
 * writes to the database without touching the hash. Reading, judging and recording share one kind
 * text and one phase start.
 */
#include "app/identify/identify_attempt_backoff.h"

#include "app/db/db_session.h"

namespace vlx {

IdentifyAttemptBackoff::IdentifyAttemptBackoff(Kind kind, QDateTime phaseStart,
                                               QHash<QString, IdentifyAttempt> attempts)
    : kind_(kind), phaseStart_(std::move(phaseStart)), attempts_(std::move(attempts)) {}

QString IdentifyAttemptBackoff::kindText(Kind kind) {
    return kind == Kind::Show ? QStringLiteral("show") : QStringLiteral("movie");
}

DbResult<IdentifyAttemptBackoff> IdentifyAttemptBackoff::load(DbSession& session, Kind kind,
                                                              const QDateTime& phaseStart) {
    auto stored = identifyAttemptsOfKind(session, kindText(kind));
    if (!stored) return tl::make_unexpected(stored.error());
    QHash<QString, IdentifyAttempt> attempts;
    attempts.reserve(qsizetype(stored->size()));
    for (IdentifyAttempt& attempt : *stored) {
        // Copied out first, because the move in the insert call could otherwise empty the attempt
        // before its key is read.
        const QString key = attempt.itemKey;
        attempts.insert(key, std::move(attempt));
    }
    return IdentifyAttemptBackoff(kind, phaseStart, std::move(attempts));
}

std::optional<qint64> IdentifyAttemptBackoff::dueAttempts(const QString& itemKey,
                                                          const std::optional<QString>& currentFileName) const {
    const auto found = attempts_.constFind(itemKey);
    const std::optional<IdentifyAttempt> stored =
        found == attempts_.constEnd() ? std::nullopt : std::optional<IdentifyAttempt>(*found);
    const IdentifyDue due = identifyAttemptDue(stored, currentFileName, phaseStart_);
    // Empty means skip, while a returned 0 means due with no counted miss, so callers must test
    // the optional and not the number.
    if (!due.due) return std::nullopt;
    return due.missesSoFar;
}

DbResult<void> IdentifyAttemptBackoff::recordMiss(DbSession& session, const QString& itemKey,
                                                  const std::optional<QString>& fileName, qint64 attemptsBefore) const {
    return recordIdentifyMiss(session, kindText(kind_), itemKey, fileName, phaseStart_, attemptsBefore);
}

}  // namespace vlx
