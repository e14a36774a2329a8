/*
 * Writes a journal row ahead of each file step it takes, then keeps track of how that step ended.
 * Single steps go through takeStep; video moves and sidecar batches put theirs into open_ from a
 * hook and are sorted out when the batch returns. Steps that happened gather in taken_ in the
 * order they are settled, and recorded_ marks how many of them the Track Record already has. The
 * remainder is for record(), which writes the entries and closes the rows in one transaction, or
 * for putBack(), which undoes the newest first.
 */
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"

#include "app/db/library_database.h"
#include "app/file_changes/journalled/planned_file_steps.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/interrupted_steps.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

namespace {

// True for "Film.mkv" to "film.mkv", false for two equal paths. The whole path is compared, so a
// folder that changes only its letter case counts as well.
bool onlyLetterCaseDiffers(const QString& from, const QString& to) {
    return from != to && from.compare(to, Qt::CaseInsensitive) == 0;
}

constexpr char kRecordAsKey[] = "recordAs";

// The step's details as the journal keeps them: with the change's entry type.
std::optional<QString> journalDetails(const std::optional<QString>& details, const std::optional<QString>& changeType) {
    if (!changeType) return details;
    // Absent details start as an empty object, so a type "x" alone gives {"recordAs":"x"}. Details
    // that are not a JSON object are kept as they came, without the type.
    auto object = nlohmann::ordered_json::parse(details.value_or(QStringLiteral("{}")).toStdString(), nullptr, false);
    if (!object.is_object()) return details;
    object[kRecordAsKey] = changeType->toStdString();
    return QString::fromStdString(object.dump());
}

}  // namespace

// Reads the type journalDetails added. Details that are absent, do not parse or hold something
// other than a string under the key all count as having no type, without an exception.
std::optional<QString> recordedChangeTypeOf(const std::optional<QString>& stepDetails) {
    if (!stepDetails) return std::nullopt;
    const auto object = nlohmann::ordered_json::parse(stepDetails->toStdString(), nullptr, false);
    if (!object.is_object()) return std::nullopt;
    const auto type = object.find(kRecordAsKey);
    if (type == object.end() || !type->is_string()) return std::nullopt;
    return QString::fromStdString(type->get<std::string>());
}

// Takes the type out again: {"sidecarOf":"/a.mkv","recordAs":"x"} becomes {"sidecarOf":"/a.mkv"}.
// An object with nothing left becomes no details, as when the caller gave none. Details without
// the key return as the same text, not formatted anew.
std::optional<QString> withoutRecordedChangeType(const std::optional<QString>& stepDetails) {
    if (!stepDetails) return stepDetails;
    auto object = nlohmann::ordered_json::parse(stepDetails->toStdString(), nullptr, false);
    if (!object.is_object() || !object.contains(kRecordAsKey)) return stepDetails;
    object.erase(kRecordAsKey);
    if (object.empty()) return std::nullopt;
    return QString::fromStdString(object.dump());
}

JournalledFileOp::JournalledFileOp(LibraryDatabase& database, FileChangeOrigin origin, PlannedFileSteps* planned)
    : database_(database), origin_(std::move(origin)), planned_(planned) {}

// Steps in taken_ that were neither recorded nor put back are not closed here, so their journal
// rows stay open.
JournalledFileOp::~JournalledFileOp() {
    // Only a move cut short by an exception leaves steps open here.
    if (!open_.isEmpty()) closeUntaken();
}

// Gets the journal row for a step before the disk is touched, and the identity the source had
// then, which later tells whether a failed step left the file alone. No result means no row, and
// the callers then do not take the step.
std::optional<JournalledFileOp::Intended> JournalledFileOp::intend(QLatin1StringView op, const QString& from,
                                                                   const QString& to,
                                                                   const std::optional<QString>& details) {
    std::optional<Intended> intended;
    // A planned step has its row already, so that row's id and source identity are used and no
    // second row is written; `op` and `details` play no part then.
    if (const auto planned = planned_ ? planned_->take(from, to) : std::nullopt) {
        intended = Intended{planned->id, planned->source};
    } else {
        // One look at the source for the journal and for this step alike.
        const std::optional<FileRecordFacts> facts = fileRecordFacts(from);
        const FileOpIntent intent{QString(op),     from,           to,
                                  origin_.recordSource,
                                  origin_.batchId, origin_.itemId, journalDetails(details, origin_.changeType),
                                  facts};
        const DbResult<qint64> id = journalFileOpIntent(database_, intent);
        if (!id) {
            qWarning().noquote() << "File change: could not write down the step of" << from << ':'
                                 << id.error().message;
            journalError_ = id.error().message;
            return std::nullopt;
        }
        // Without facts about the source the step still goes ahead, with no identity to compare
        // later.
        intended = Intended{*id, facts ? std::optional(facts->identity) : std::nullopt};
    }
    // An error from an earlier step is cleared, so that journalError_ does not blame this one.
    journalError_.reset();
    // These points lie between the written row and the disk step: a stop here leaves a row whose
    // step never began.
    crashPoint("change-after-intent");
    if (op == kFileOpRename) crashPoint("change-after-rename-intent");
    if (op == kFileOpSidecar) crashPoint("change-after-sidecar-intent");
    return intended;
}

// The form for hooks: the step waits in open_ until the batch reports which files moved. False
// tells the hook's caller not to move this file.
bool JournalledFileOp::intendOpen(QLatin1StringView op, const QString& from, const QString& to,
                                  const std::optional<QString>& details) {
    const std::optional<Intended> intended = intend(op, from, to, details);
    if (!intended) return false;
    // Keyed by the source path, which is how the movers report what they moved. The details are
    // kept without the added type, so they can go into the Track Record entry as the caller gave
    // them.
    open_.insert(from, TakenFileStep{intended->id, QString(op), from, to, details});
    openIdentities_.insert(intended->id, intended->source);
    return true;
}

void JournalledFileOp::closeAborted(const QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    if (auto aborted = markFileOpsAborted(database_, ids); !aborted) {
        // Still open, the steps are settled from the disk at the next start.
        qWarning().noquote() << "File change: could not close steps not taken:" << aborted.error().message;
    }
}

// Decides from the disk whether a failed step changed nothing, which is the condition for closing
// its row. If the source still has the identity it had before, the answer is yes, unless the copy
// made by this step already sits at the target. `before` may be empty; a source that is absent now
// as well then counts as untouched.
bool JournalledFileOp::leftUntouched(qint64 step, const QString& from, const QString& to,
                                     const std::optional<FileIdentity>& before) const {
    const auto copy = copies_.constFind(step);
    // This check comes first because a copying move can have put its copy at the target while the
    // source is still in place; the source check alone would close a half-done step.
    if (copy != copies_.cend() && fileIdentity(to) == *copy) return false;
    const std::optional<FileIdentity> atSource = fileIdentity(from);
    if (atSource == before) return true;
    // Removed by someone else between the last check and the disk step: the
    // step never took it when it is at neither name of the step, nor under a
    // case change's temporary name.
    return !atSource && before && fileIdentity(to) != before && !findCaseChangeTemporary(to, *before);
}

void JournalledFileOp::closeIfUntouched(qint64 step, const QString& from, const QString& to,
                                        const std::optional<FileIdentity>& before) {
    // A step that failed half way (a copy at both names, a case change left
    // under its temporary name) stays open: the next start settles it from
    // the disk.
    if (!leftUntouched(step, from, to, before)) {
        qWarning().noquote() << "File change: the step of" << from << "failed part way; the next start settles it";
        return;
    }
    closeAborted({step});
}

void JournalledFileOp::closeUntaken() {
    // What did not move never happened, unless it failed part way.
    QList<qint64> untaken;
    for (const TakenFileStep& step : std::as_const(open_)) {
        if (leftUntouched(step.journalId, step.from, step.to, openIdentities_.value(step.journalId))) {
            untaken << step.journalId;
        } else {
            qWarning().noquote() << "File change: the step of" << step.from
                                 << "failed part way; the next start settles it";
        }
    }
    // Steps that failed part way are dropped from memory too, but their rows are not closed.
    // Clearing also keeps the next batch, and the destructor, from judging the same steps again.
    open_.clear();
    openIdentities_.clear();
    closeAborted(untaken);
}

bool JournalledFileOp::take(QLatin1StringView op, const QString& from, const QString& to,
                            const std::optional<QString>& details, const std::function<bool()>& diskStep) {
    return takeStep(op, from, to, details, diskStep, false);
}

bool JournalledFileOp::takeInPlaceOf(QLatin1StringView op, const QString& from, const QString& to,
                                     const QString& replaced, const std::optional<QString>& details,
                                     const std::function<bool()>& diskStep) {
    // The entries are looked up before the disk step, while `replaced` still names the old file.
    // Their ids go into the journalled details and, through renewed_, to the record transaction,
    // so `naming` may be moved from only after the details are built.
    std::vector<qint64> naming = entriesNaming(replaced);
    const std::optional<QString> stepDetails = detailsRenewingStamps(details, naming);
    return takeStep(op, from, to, stepDetails, diskStep, false, std::move(naming));
}

// A change of content is a step whose source, target and replaced file are all the same path. It
// gets a journal row and a Track Record entry like a move does.
bool JournalledFileOp::rewrite(const QString& path, const std::optional<QString>& details,
                               const std::function<bool()>& diskStep) {
    return takeInPlaceOf(kFileOpContent, path, path, path, details, diskStep);
}

// The common path of single steps: row first, then the disk, then taken_. `diskStep` must return
// true only when the step is complete, because a true result is later recorded as a change that
// happened. `atomic` promises that a false result means nothing changed.
bool JournalledFileOp::takeStep(QLatin1StringView op, const QString& from, const QString& to,
                                const std::optional<QString>& details, const std::function<bool()>& diskStep,
                                bool atomic, std::vector<qint64> renewing) {
    const std::optional<Intended> intended = intend(op, from, to, details);
    if (!intended) return false;
    const qint64 id = intended->id;
    if (!renewing.empty()) renewed_.insert(id, std::move(renewing));
    // Set only around the disk step, so that copyHook knows which row a copy belongs to.
    stepUnderWay_ = id;
    stepUnderWayFrom_ = from;
    const bool happened = diskStep();
    stepUnderWay_.reset();
    if (!happened) {
        // An atomic step that failed can be closed without looking at the disk; for the others the
        // identities decide.
        if (atomic) {
            closeAborted({id});
        } else {
            closeIfUntouched(id, from, to, intended->source);
        }
        return false;
    }
    taken_.push_back(TakenFileStep{id, QString(op), from, to, details});
    return true;
}

RenameResult JournalledFileOp::rename(QLatin1StringView op, const QString& from, const QString& to,
                                      const std::optional<QString>& details) {
    return renameStep(op, from, to, details, {});
}

RenameResult JournalledFileOp::renameInPlaceOf(QLatin1StringView op, const QString& from, const QString& to,
                                               const QString& replaced, const std::optional<QString>& details) {
    std::vector<qint64> naming = entriesNaming(replaced);
    const std::optional<QString> stepDetails = detailsRenewingStamps(details, naming);
    return renameStep(op, from, to, stepDetails, std::move(naming));
}

RenameResult JournalledFileOp::renameStep(QLatin1StringView op, const QString& from, const QString& to,
                                          const std::optional<QString>& details, std::vector<qint64> renewing) {
    // This result stands when the row could not be written, since the lambda that replaces it then
    // never runs. The caller so gets a failure with a message instead of an outcome of a rename
    // that was not tried.
    RenameResult result{RenameOutcome::Failed, 0, moveNotRecordedMessage()};
    // A rename without replace happens whole or not at all; a change of
    // letter case takes two steps and may stop between them.
    const bool caseOnly = onlyLetterCaseDiffers(from, to);
    takeStep(
        op, from, to, details,
        [&] {
            result = caseOnly ? renameCaseSafe(from, to) : renameNoReplace(from, to);
            return result.outcome == RenameOutcome::Done;
        },
        !caseOnly, std::move(renewing));
    return result;
}

// Moves a video and, when asked, its followers, each file as a step of its own. The hooks only
// open steps; which of them happened is known from the mover's result. When the move fails,
// nothing reaches taken_, and each open step is closed or left to the next start by what the disk
// shows.
Result<FileMoveResult, FileMoveError> JournalledFileOp::move(const QString& source, const QString& target,
                                                                   const MoveStepFacts& facts, bool moveSidecars,
                                                                   bool moveCompanions, FileMoveControls controls) {
    // The mover calls the hook after its last check of each file's target and
    // right before that file's disk step.
    FileMoveStepHook callerHook = std::move(controls.beforeMove);
    controls.beforeMove = [&](const QString& from, const QString& to) {
        // The caller's hook is asked first, so a file it refuses gets no journal row.
        if (callerHook && !callerHook(from, to)) return false;
        const bool video = from == source;
        const QLatin1StringView op = video ? facts.videoOp : kFileOpSidecar;
        // The path equal to `source` is the video; other files are journalled as sidecars with the
        // followers' details.
        return intendOpen(op, from, to, video ? facts.videoDetails : facts.followerDetails);
    };
    FileCopyHook callerCopyHook = std::move(controls.copyMade);
    controls.copyMade = [&](const QString& from, const QString& to, const FileIdentity& copy) {
        if (callerCopyHook && !callerCopyHook(from, to, copy)) return false;
        // A copy with no open step is refused, as there is no row to write its identity to.
        return open_.contains(from) && noteCopy(open_.value(from).journalId, from, copy);
    };
    auto moved = FileMover().moveFileInto(source, target, moveSidecars, moveCompanions, controls);
    // Taking the steps out of open_ here is what keeps closeUntaken below from treating them as
    // not taken. The video goes in first, so its entry comes before those of its followers.
    if (moved) {
        if (open_.contains(moved->source)) taken_.push_back(open_.take(moved->source));
        for (const SidecarMove& follower : moved->companions) {
            if (open_.contains(follower.from)) taken_.push_back(open_.take(follower.from));
        }
    }
    closeUntaken();
    return moved;
}

// For a `diskStep` that copies: it ties the copy to the step under way and refuses when there is
// none. The hook holds this object, so it must not outlive it.
CopyMadeHook JournalledFileOp::copyHook() {
    return [this](const FileIdentity& copy) {
        return stepUnderWay_ && noteCopy(*stepUnderWay_, stepUnderWayFrom_, copy);
    };
}

// Writes down the identity of a fresh copy before it takes the target's name. A copy is a new file
// to the file system, so the entries that name the source are remembered as well, to have their
// stamps renewed when the step is recorded.
bool JournalledFileOp::noteCopy(qint64 step, const QString& from, const FileIdentity& copy) {
    // Recovery knows the copy only by this identity: without it the step stops.
    const DbResult<void> noted = journalFileOpCopy(database_, step, copy);
    if (!noted) {
        journalError_ = noted.error().message;
        qWarning().noquote() << "File change: could not write down a copy:" << noted.error().message;
        return false;
    }
    copies_.insert(step, copy);
    // The source is still untouched: the copy takes the target's name next.
    if (std::vector<qint64> naming = entriesNaming(from); !naming.empty()) renewed_.insert(step, std::move(naming));
    return true;
}

// The Track Record entries that name the file at this path. A failed read gives an empty list and
// does not stop the step.
std::vector<qint64> JournalledFileOp::entriesNaming(const QString& from) {
    auto naming = database_.run([&](DbSession& session) { return entriesNamingFile(session, from); });
    if (naming) return std::move(*naming);
    // Their stamps stay as they were: their undos refuse rather than move another file.
    qWarning().noquote() << "File change: could not read the entries naming" << from << ':' << naming.error().message;
    return {};
}

// Opens a step for each sidecar right before it moves. `details` and `follows` are captured by
// value because the hook is used after this call returned.
SidecarIntentHook JournalledFileOp::sidecarIntentHook(const std::optional<QString>& details,
                                                      const std::function<bool(const QString& from)>& follows) {
    return [this, details, follows](const QString& from, const QString& to) {
        // Being asked about the next sidecar means the one before it is through its disk step. The
        // last one has no successor, so settleSidecars makes the same call.
        passSidecarStep();
        // Asked before the row is written, so a sidecar that does not follow leaves no trace in
        // the journal.
        if (follows && !follows(from)) return false;
        sidecarUnderWay_ = true;
        return intendOpen(kFileOpSidecar, from, to, details);
    };
}

SidecarCopyHook JournalledFileOp::sidecarCopyHook() {
    return [this](const QString& from, const QString&, const FileIdentity& copy) {
        return open_.contains(from) && noteCopy(open_.value(from).journalId, from, copy);
    };
}

// Lets the sidecar functions ask whether a move is in the plan. It only looks; the planned step is
// used up by intend. Without a plan the hook is empty.
SidecarWrittenAhead JournalledFileOp::writtenAhead() const {
    if (!planned_) return {};
    return [planned = planned_](const QString& from, const QString& to) { return planned->has(from, to); };
}

void JournalledFileOp::passSidecarStep() {
    if (sidecarUnderWay_) crashPoint("change-after-sidecar");
    sidecarUnderWay_ = false;
}

// Ends a sidecar batch. `moved` holds the old paths of the files that did move: with a and b open
// and only a moved, a goes to taken_ and b is checked against the disk. It must run after each
// batch, or open_ would carry its steps into the next one.
void JournalledFileOp::settleSidecars(const QStringList& moved) {
    passSidecarStep();
    for (const QString& from : moved) {
        if (open_.contains(from)) taken_.push_back(open_.take(from));
    }
    closeUntaken();
}

// The sidecars are moved by the free function, which calls back for each file; only those it
// reports as moved become taken steps.
SidecarResult JournalledFileOp::moveSidecars(const QString& oldVideo, const QString& newVideo,
                                             const std::optional<QString>& details, bool includeSubtitles,
                                             const std::function<bool(const QString& from)>& follows,
                                             const FolderNames* oldFolder) {
    SidecarResult result = moveSidecarsWithVideo(oldVideo, newVideo, includeSubtitles,
                                                 sidecarIntentHook(details, follows), oldFolder, sidecarCopyHook(),
                                                 writtenAhead());
    QStringList moved;
    for (const SidecarMove& move : std::as_const(result.moved)) moved << move.from;
    settleSidecars(moved);
    return result;
}

SidecarResult JournalledFileOp::renameSidecars(const QString& oldVideo, const QString& newVideo,
                                               const std::optional<QString>& details) {
    // The namespace is needed: inside the class the plain name finds this method, not the free
    // function.
    SidecarResult result = vlx::renameSidecars(oldVideo, newVideo, sidecarIntentHook(details, {}));
    QStringList moved;
    for (const SidecarMove& move : std::as_const(result.moved)) moved << move.from;
    settleSidecars(moved);
    return result;
}

SidecarResult JournalledFileOp::movePlannedSidecars(const QList<SidecarMove>& moves,
                                                   const std::optional<QString>& details) {
    SidecarResult result = vlx::movePlannedSidecars(moves, sidecarIntentHook(details, {}), sidecarCopyHook(),
                                                    writtenAhead());
    QStringList moved;
    for (const SidecarMove& move : std::as_const(result.moved)) moved << move.from;
    settleSidecars(moved);
    return result;
}

Result<std::vector<SidecarRenameOutcome>> JournalledFileOp::renameSubtitles(const QString& oldVideo,
                                                                            const QString& newVideo,
                                                                            const std::optional<QString>& details,
                                                                            const FolderNames* oldFolder) {
    // The planner takes the new video before the old one, the reverse of this method. A plan that
    // fails returns before any step is journalled.
    auto planned = planSubtitleSidecarRenames(newVideo, oldVideo, oldFolder);
    if (!planned) return tl::make_unexpected(planned.error());
    return renamePlannedSubtitles(std::move(planned->outcomes), details);
}

std::vector<SidecarRenameOutcome> JournalledFileOp::renamePlannedSubtitles(std::vector<SidecarRenameOutcome> planned,
                                                                           const std::optional<QString>& details) {
    std::vector<SidecarRenameOutcome> outcomes = renamePlannedSubtitleSidecars(
        std::move(planned), sidecarIntentHook(details, {}), sidecarCopyHook(), writtenAhead());
    QStringList moved;
    for (const SidecarRenameOutcome& outcome : outcomes) {
        // An outcome without a new path is a subtitle that was not renamed, so its step, if one
        // was opened, is left for closeUntaken.
        if (outcome.to) moved << outcome.from;
    }
    settleSidecars(moved);
    return outcomes;
}

RenameResult JournalledFileOp::putBack() {
    RenameResult back{RenameOutcome::Done, 0, {}};
    // Goes from the newest step down and stops at those already recorded: with three taken and one
    // recorded, the third goes back, then the second. The order matters when a later step built on
    // an earlier one. With nothing to undo the result is Done.
    while (taken_.size() > recorded_) {
        const TakenFileStep& step = taken_.back();
        back = onlyLetterCaseDiffers(step.to, step.from) ? renameCaseSafe(step.to, step.from)
                                                         : renameNoReplace(step.to, step.from);
        // A step that cannot go back stays open: the next start settles it from the disk.
        if (back.outcome != RenameOutcome::Done) return back;
        // The row is closed only once the file is back. A step that failed to go back stays in
        // taken_ with those before it, so unrecorded() still names the files that are at their new
        // place.
        closeAborted({step.journalId});
        taken_.pop_back();
    }
    return back;
}

// One entry for each step not yet recorded, all with the same time and batch, which lets them be
// found as one operation.
std::vector<TrackRecordEntry> JournalledFileOp::pendingEntries(const FileChangeRecord& record) const {
    std::vector<TrackRecordEntry> entries;
    for (std::size_t i = recorded_; i < taken_.size(); ++i) {
        const TakenFileStep& step = taken_[i];
        TrackRecordEntry entry = renameTrackRecordEntry(step.from, step.to, origin_.recordSource, record.changedAt,
                                                        origin_.batchId, step.details);
        // The record's own type wins over the one of the origin; with neither, the entry keeps the
        // type it was built with.
        if (const std::optional<QString>& type = record.changeType ? record.changeType : origin_.changeType)
            entry.changeType = *type;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Writes the steps of several operations within the caller's transaction. It does not touch
// recorded_, because the transaction can still fail after this returns; the caller has to mark the
// steps as recorded once it has committed. Each error is returned at once, so that the transaction
// fails as a whole.
DbResult<void> JournalledFileOp::recordTogetherIn(DbSession& session, std::span<JournalledFileOp* const> ops,
                                                  const FileChangeRecord& record) {
    std::vector<TrackRecordEntry> entries;
    QList<qint64> steps;
    for (const JournalledFileOp* op : ops) {
        std::vector<TrackRecordEntry> own = op->pendingEntries(record);
        entries.insert(entries.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
        for (const TakenFileStep& step : op->unrecorded()) steps << step.journalId;
    }
    // The library is read once for all entries, and then each entry's rows are moved from its
    // source path to its target path.
    if (record.followLibrary && !entries.empty()) {
        auto library = LibraryFollows::read(session, entries);
        if (!library) return tl::make_unexpected(library.error());
        for (const TrackRecordEntry& entry : entries) {
            if (auto followed = library->follow(session, entry.sourcePath, entry.targetPath); !followed) {
                return followed;
            }
            crashPoint("change-in-library-follow");
        }
    }
    // The caller's part runs before the entries are stamped and saved and gets them by reference,
    // so what it changes in them is what is written. It also runs when there are no entries.
    if (record.also) {
        if (auto written = record.also(session, entries); !written) return written;
    }
    // Each entry keeps what its file is, so that its undo never moves another file that took the name.
    stampLeftFiles(entries);
    if (auto saved = writeTrackRecordBatchIn(session, entries); !saved) return saved;
    // The entries that named a file this change gave a new identity know it by that one now.
    for (const JournalledFileOp* op : ops) {
        for (const TakenFileStep& step : op->unrecorded()) {
            // Steps that neither replaced a named file nor made a copy of one have nothing here
            // and are passed over.
            const auto renewed = op->renewed_.constFind(step.journalId);
            if (renewed == op->renewed_.cend()) continue;
            if (auto written = renewLeftFileStampsIn(session, *renewed, step.to); !written) return written;
        }
    }
    crashPoint("change-in-record");
    // Closing the rows in the same transaction as the entries keeps the two in step: if it fails,
    // the rows stay open and the next start still finds them.
    return markFileOpsDone(session, steps);
}

DbResult<void> JournalledFileOp::record(const FileChangeRecord& record) {
    // With no new steps there is still work when the caller brings records of its own.
    if (recorded_ == taken_.size() && !record.also) return {};
    JournalledFileOp* const self = this;
    auto written = database_.run([&](DbSession& session) {
        return session.transaction([&] { return recordTogetherIn(session, std::span(&self, 1), record); });
    });
    // Only after the commit do the steps count as recorded. After a failure they remain pending,
    // so putBack() can still undo them.
    if (written) recordCommitted();
    return written;
}

}  // namespace vlx
