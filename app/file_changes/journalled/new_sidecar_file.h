#pragma once

#include "app/base/result.h"
#include "app/db/db_error.h"
#include "app/db/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/journalled_partial_file.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

enum class PlacementOutcome { Placed, Taken, Failed };

// A new file of the program's beside a video (a subtitle, an NFO file, a
// backup of one), made so that no name is ever written over and no
// half-written file ever carries the name: the bytes go
// to a short temporary file of the program's own in the folder
// (JournalledPartialFile: ".vlx-partial-<random>", exclusive, synced, its
// folder journalled first), which then takes a free name in one step that
// never replaces (journalled, so a kill in between is settled at the next
// start). The temporary goes with the object when it never took a name.
// Blocking; one thread.
class NewSidecarFile {
public:
    // `op` is the journal's kind of the step that names the file: a subtitle
    // or an NFO file (and its backups).
    NewSidecarFile(LibraryDatabase& database, const QString& folder, const QByteArray& bytes, QString recordSource,
                   QLatin1StringView op = kFileOpSubtitleWrite);
    NewSidecarFile(const NewSidecarFile&) = delete;
    NewSidecarFile& operator=(const NewSidecarFile&) = delete;

    // Why the temporary file could not be written; none when it was.
    const std::optional<QString>& writeError() const { return writeError_; }

    // Gives the file the name `target` unless something has it already
    // (Taken: try another name). Failed carries `message()`. `details` are
    // the step's (`stepDetailsCarrying`: the entry the start after a kill
    // writes for it).
    PlacementOutcome placeAt(const QString& target, const std::optional<QString>& details = std::nullopt);
    const QString& message() const { return message_; }
    const std::optional<QString>& placedPath() const { return placed_; }

    // Closes the placement with the caller's records (Track Record entries
    // to save) in one transaction. Without a call the step stays open and the
    // next start closes it.
    DbResult<void> record(const std::function<DbResult<void>(DbSession&, std::vector<TrackRecordEntry>&)>& records);

    // Takes a placed file that was not recorded back out of its name (its
    // step closes as never done), to be removed with this object, for a
    // change that failed after it: false when it could not go back and stays
    // for the next start.
    bool withdraw();

private:
    JournalledFileOp change_;
    QLatin1StringView op_;
    JournalledPartialFile temporary_;
    std::optional<QString> writeError_;
    std::optional<QString> placed_;
    QString message_;
};

}  // namespace vlx
