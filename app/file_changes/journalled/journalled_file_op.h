#pragma once

#include "app/db/db_error.h"
#include "app/db/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/mover/file_mover.h"
#include "app/file_changes/sidecars/sidecar_moves.h"
#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;
class PlannedFileSteps;

// Where the records of one change to people's files say it came from. Start-up
// recovery writes a cut-off step's entry with the same facts.
struct FileChangeOrigin {
    QString recordSource;  // the Track Record "source"
    std::optional<QString> batchId;
    std::optional<qint64> itemId;
    // The type of every entry the change records ("pipeline_move"), whatever
    // the folders say; each step's journal details keep it ("recordAs") for
    // the start that records a cut-off step.
    std::optional<QString> changeType = std::nullopt;
};

// The entry type a step's journal details keep for its record, if any.
std::optional<QString> recordedChangeTypeOf(const std::optional<QString>& stepDetails);
// A step's journal details without that type: the details its entry keeps.
std::optional<QString> withoutRecordedChangeType(const std::optional<QString>& stepDetails);

// One disk step the change took: the file once at `from` is at `to` now.
struct TakenFileStep {
    qint64 journalId = 0;
    QString op;  // the journal's kind of step
    QString from;
    QString to;
    std::optional<QString> details;  // JSON text of the step's Track Record details
};

// The journal kind and Track Record details of each step of a move: the file
// itself and each file that follows it.
struct MoveStepFacts {
    QLatin1StringView videoOp = kFileOpMove;
    std::optional<QString> videoDetails;
    std::optional<QString> followerDetails;
};

// How the taken steps are recorded. By default each step gets its Track
// Record entry (changeType "rename" or "move" by the folders); `also` writes
// the caller's own records in the same transaction, after the library rows
// followed and before the entries are saved, and may change or drop entries.
struct FileChangeRecord {
    QDateTime changedAt;
    std::optional<QString> changeType;  // every entry's type, whatever the folders say
    std::function<DbResult<void>(DbSession&, std::vector<TrackRecordEntry>&)> also;
    // False when the library rows do not follow the steps: `also` moves them
    // itself (a renamed folder's record moves the rows of everything inside
    // it), or the file leaves the library (into the trash) or comes back under
    // the caller's own row.
    bool followLibrary = true;
};

// One change to people's files, made safe: each disk step is written down in
// the journal, with the source's identity, just before it is taken and after
// every check that can refuse it; a refused or failed step is closed at once;
// the taken steps are recorded (library rows, Track Record entries, the
// caller's own records) and closed in one transaction. A kill at any moment
// leaves each file at its old or its new name with an open step that the
// next start settles from the disk. The only way a service changes a user's
// file. Blocking; belongs to one thread at a time.
class JournalledFileOp {
public:
    // With `planned`, a step written down there ahead is taken from it rather
    // than journalled again.
    JournalledFileOp(LibraryDatabase& database, FileChangeOrigin origin, PlannedFileSteps* planned = nullptr);
    // Steps journalled but neither taken nor closed yet are closed as aborted,
    // unless they failed part way.
    ~JournalledFileOp();
    JournalledFileOp(const JournalledFileOp&) = delete;
    JournalledFileOp& operator=(const JournalledFileOp&) = delete;

    // Takes one disk step: journals `from` → `to`, then runs `diskStep`, which
    // changes the disk through the file layer and says whether it happened.
    // A step that did not happen is closed as aborted. False also when the
    // journal could not be written; then `diskStep` is not run.
    bool take(QLatin1StringView op, const QString& from, const QString& to, const std::optional<QString>& details,
              const std::function<bool()>& diskStep);

    // A `take` whose step leaves at `to` another file in the place of the
    // user's file now at `replaced` (set aside or trashed for it, or `to`
    // itself rewritten): the active entries that name the replaced file (read
    // before the step, and written into its details for the start after a
    // kill) get the stamp of the file at `to` with the step's record, so that
    // their undos know the file the program's own later change left there.
    bool takeInPlaceOf(QLatin1StringView op, const QString& from, const QString& to, const QString& replaced,
                       const std::optional<QString>& details, const std::function<bool()>& diskStep);

    // A `take` of a `content` step that rewrites `path` in place: the file at
    // the name gets a new identity, and the entries naming it its new stamp
    // (`takeInPlaceOf`).
    bool rewrite(const QString& path, const std::optional<QString>& details, const std::function<bool()>& diskStep);

    // Within `take`, the hook a copy across volumes calls with its synced
    // copy's identity, before the copy takes the target's name: start-up
    // recovery knows the copy only by it.
    CopyMadeHook copyHook();

    // Gives `from` the name `to` in place, never replacing anything: through
    // the case-safe rename when only letter case differs. The rename's outcome;
    // Failed with a message when the journal could not be written.
    RenameResult rename(QLatin1StringView op, const QString& from, const QString& to,
                        const std::optional<QString>& details = std::nullopt);
    // The same for a finished file of the program's taking, at `to`, the
    // place of the user's file now at `replaced`, whose entries get its stamp
    // as with `takeInPlaceOf`.
    RenameResult renameInPlaceOf(QLatin1StringView op, const QString& from, const QString& to, const QString& replaced,
                                 const std::optional<QString>& details = std::nullopt);

    // Moves `source` to `target` through the mover, the files that follow it
    // along, each step journalled just before the mover takes it.
    Result<FileMoveResult, FileMoveError> move(const QString& source, const QString& target,
                                                     const MoveStepFacts& facts, bool moveSidecars = true,
                                                     bool moveCompanions = false, FileMoveControls controls = {});

    // Moves the files that follow a video (subtitles only when
    // `includeSubtitles`) from beside `oldVideo` to beside `newVideo`, after
    // the video itself changed: each is journalled as a sidecar step just
    // before its disk step, and one that stays is closed at once.
    // `follows`, when given, says which of them may go; one it turns down
    // stays and is not journalled. `oldFolder`, when given, holds the names of
    // the old video's folder as they are now (see `moveSidecarsWithVideo`).
    SidecarResult moveSidecars(const QString& oldVideo, const QString& newVideo, const std::optional<QString>& details,
                               bool includeSubtitles = true,
                               const std::function<bool(const QString& from)>& follows = {},
                               const FolderNames* oldFolder = nullptr);

    // The narrower follow-up of a video renamed inside its folder
    // (`renameSidecars`): subtitle and NFO sidecars named with the old stem
    // exactly, each journalled as a sidecar step just before its rename.
    SidecarResult renameSidecars(const QString& oldVideo, const QString& newVideo,
                                 const std::optional<QString>& details);

    // Gives the subtitles of a video that moved from `oldVideo` to `newVideo`
    // their new names (see `renamePlannedSubtitleSidecars`), each journalled as a
    // sidecar step just before its disk step; one that stays is closed at
    // once. One outcome per subtitle whose name changes; a listing error is
    // the error, and then nothing was journalled or renamed.
    [[nodiscard]] Result<std::vector<SidecarRenameOutcome>> renameSubtitles(const QString& oldVideo,
                                                                            const QString& newVideo,
                                                                            const std::optional<QString>& details,
                                                                            const FolderNames* oldFolder = nullptr);

    // The same two from a plan made before the video changed (see
    // `movePlannedSidecars`, `renamePlannedSubtitleSidecars`), for a caller
    // that knows nothing in the way changed since.
    SidecarResult movePlannedSidecars(const QList<SidecarMove>& moves, const std::optional<QString>& details);
    std::vector<SidecarRenameOutcome> renamePlannedSubtitles(std::vector<SidecarRenameOutcome> planned,
                                                             const std::optional<QString>& details);

    // Gives the steps taken and not recorded yet back, newest first, each
    // renamed back in place without replacing anything and closed as never
    // done. Stops at the first that cannot go back: it and the older ones stay
    // taken and open, for a later record or the next start. The outcome of
    // the last rename tried; Done when nothing was left to give back.
    RenameResult putBack();

    // Why the last step could not be written down; none when it was.
    const std::optional<QString>& journalError() const { return journalError_; }

    // The steps taken so far, in the order taken.
    std::span<const TakenFileStep> taken() const { return taken_; }
    // The steps taken and not recorded yet, in the order taken.
    std::span<const TakenFileStep> unrecorded() const { return std::span(taken_).subspan(recorded_); }

    // Records every step taken and not recorded yet, in one transaction: the
    // library rows follow each step in order, `record.also` writes the
    // caller's records, the Track Record entries are saved and the steps close
    // as done. On failure nothing of it is written and the steps stay open for
    // the next start to record.
    DbResult<void> record(const FileChangeRecord& record);

    // The same for many changes in the caller's transaction, their steps in
    // the order of `ops` (the library rows follow them all in that order and
    // `record.also` hears all their entries); once it has committed, each op
    // is told with `recordCommitted`. A run that records a chunk of changes
    // together writes them with one statement per table.
    static DbResult<void> recordTogetherIn(DbSession& session, std::span<JournalledFileOp* const> ops,
                                           const FileChangeRecord& record);
    // The steps `recordTogetherIn` wrote are recorded now.
    void recordCommitted() { recorded_ = taken_.size(); }

private:
    // The Track Record entries of the steps taken and not recorded yet.
    std::vector<TrackRecordEntry> pendingEntries(const FileChangeRecord& record) const;
    bool noteCopy(qint64 step, const QString& from, const FileIdentity& copy);
    // Before the file at `from` takes a new identity (a rewrite, a copy to
    // another volume), the entries that name it, whose stamps the step's
    // record renews.
    std::vector<qint64> entriesNaming(const QString& from);
    // A step written down: its journal id and the source's identity the
    // journal holds (as the step was planned, or looked at just now).
    struct Intended {
        qint64 id = 0;
        std::optional<FileIdentity> source;
    };
    std::optional<Intended> intend(QLatin1StringView op, const QString& from, const QString& to,
                                   const std::optional<QString>& details);
    // `take`; a step that is `atomic` either happened or left the disk as it
    // was, so its source is not compared afterwards.
    bool takeStep(QLatin1StringView op, const QString& from, const QString& to, const std::optional<QString>& details,
                  const std::function<bool()>& diskStep, bool atomic, std::vector<qint64> renewing = {});
    // `rename`, renewing the stamps of the entries `renewing` (their ids
    // already in `details`).
    RenameResult renameStep(QLatin1StringView op, const QString& from, const QString& to,
                            const std::optional<QString>& details, std::vector<qint64> renewing);
    // The hooks the sidecar movers call before each step and with each copy.
    SidecarIntentHook sidecarIntentHook(const std::optional<QString>& details,
                                        const std::function<bool(const QString& from)>& follows);
    SidecarCopyHook sidecarCopyHook();
    // The steps the plan handed to this op wrote down ahead.
    SidecarWrittenAhead writtenAhead() const;
    // Marks the moment after the sidecar step before, once per sidecar.
    void passSidecarStep();
    // The sidecar steps that happened (`moved`) are taken; the rest close.
    void settleSidecars(const QStringList& moved);
    bool intendOpen(QLatin1StringView op, const QString& from, const QString& to,
                    const std::optional<QString>& details);
    void closeAborted(const QList<qint64>& ids);
    // Whether a step that did not happen left the disk as it was: no copy of
    // it noted at the target, and the source still the file it was or gone
    // from every name the step could have left it under.
    bool leftUntouched(qint64 step, const QString& from, const QString& to,
                       const std::optional<FileIdentity>& before) const;
    void closeIfUntouched(qint64 step, const QString& from, const QString& to,
                          const std::optional<FileIdentity>& before);
    void closeUntaken();

    LibraryDatabase& database_;
    FileChangeOrigin origin_;
    PlannedFileSteps* planned_;
    bool sidecarUnderWay_ = false;        // a sidecar's step began since the last crash point after one
    QHash<QString, TakenFileStep> open_;  // journalled, disk step not settled yet, by source path
    std::vector<TakenFileStep> taken_;
    std::size_t recorded_ = 0;  // taken_[0, recorded_) are recorded
    std::optional<QString> journalError_;
    std::optional<qint64> stepUnderWay_;                         // the step whose disk step `take` runs now
    QString stepUnderWayFrom_;                                   // and its source
    QHash<qint64, std::optional<FileIdentity>> openIdentities_;  // the sources' identities of `open_`, by step
    QHash<qint64, FileIdentity> copies_;                         // the copies noted across volumes, by step
    QHash<qint64, std::vector<qint64>> renewed_;  // the entries whose stamps each step's record renews, by step
};

}  // namespace vlx
