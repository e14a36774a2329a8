#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/identify_attempts_title_overrides.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace vlx {

class DbSession;

// The misses of one look-up phase of the identification run and the back-off
// that follows them (1 hour, 4 hours, 1 day, then 7 days). A phase loads the
// stored misses of its kind once, when it starts, asks for each item whether
// it is due, and records each new miss with the phase's start as its moment;
// a miss recorded during the phase does not change what the phase loaded.
class IdentifyAttemptBackoff {
public:
    enum class Kind { Show, Movie };

    // The `kind` text of the attempts of a kind: "show" or "movie".
    static QString kindText(Kind kind);

    // Reads the stored attempts of `kind`; `phaseStart` is the moment the
    // phase started, the one its due tests use and its misses record.
    static DbResult<IdentifyAttemptBackoff> load(DbSession& session, Kind kind, const QDateTime& phaseStart);

    // The misses counted so far when the item is due for a look-up, nothing
    // when it is skipped in this phase. `itemKey` is the show name or the
    // film's file path; `currentFileName` the show's first episode file or
    // the film's file. An item without a stored miss is due with 0; an item
    // whose recorded file name and current file name are both known and
    // differ starts over at 0; otherwise it is due once its pause has run out.
    std::optional<qint64> dueAttempts(const QString& itemKey, const std::optional<QString>& currentFileName) const;

    // Records a miss of the item at the phase's start, the one after
    // `attemptsBefore`: updates its row, or inserts one when it has none.
    // Call it inside the transaction that writes the phase's page.
    DbResult<void> recordMiss(DbSession& session, const QString& itemKey, const std::optional<QString>& fileName,
                              qint64 attemptsBefore) const;

    Kind kind() const { return kind_; }
    const QDateTime& phaseStart() const { return phaseStart_; }

private:
    IdentifyAttemptBackoff(Kind kind, QDateTime phaseStart, QHash<QString, IdentifyAttempt> attempts);

    Kind kind_;
    QDateTime phaseStart_;
    QHash<QString, IdentifyAttempt> attempts_;
};

}  // namespace vlx
