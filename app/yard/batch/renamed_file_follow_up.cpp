#include "app/yard/batch/renamed_file_follow_up.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/clock.h"
#include "app/core/error_handlers.h"
#include "app/core/file_name_split.h"
#include "app/core/json_text.h"
#include "app/db/audit_log.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/row_writes.h"
#include "app/file_changes/path_parts.h"
#include "app/file_changes/rename_records.h"
#include "app/file_changes/sidecars/sidecar_moves.h"
#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/naming/proposed_names.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/yard/review_dismissal_store.h"

#include <QDebug>
#include <QFile>
#include <QFuture>
#include <QHash>

#include <exception>
#include <span>

#include <sys/stat.h>

namespace vlx {

namespace {

const QString kRecordSource = QStringLiteral("Switching Yard");

QString errorText(const std::exception_ptr& failure) {
    return exceptionText(failure, QStringLiteral("unknown error"));
}

QString detailsOf(const char* key, const QString& videoPath) {
    return textMembersJson({{key, videoPath}});
}

// The names of the video's folder as the chunk keeps them; none when the
// chunk did not read that folder (the sidecar movers then read it).
const FolderNames* chunkFolderOf(const RenameRunContext& run, const QString& videoPath) {
    const auto folder = run.chunkFolders.constFind(videoFolderOf(videoPath));
    if (folder == run.chunkFolders.cend() || folder->error != 0) return nullptr;
    return &folder.value();
}

// The subtitles' outcomes: the chunk's names follow those that moved, the
// group lists them, and the others are the run's sidecar issues.
void followSubtitleOutcomes(RenameRunContext& run, RenamedGroup& group,
                            const std::vector<SidecarRenameOutcome>& outcomes) {
    for (const SidecarRenameOutcome& outcome : outcomes) {
        if (!outcome.to) {
            run.sidecarIssues.append(outcome);
            continue;
        }
        followRenameInChunkFolders(run, outcome.from, *outcome.to);
        group.subtitles.append(SidecarMove{outcome.from, *outcome.to});
    }
}

void followSubtitles(RenameRunContext& run, const MediaItem& item, RenamedGroup& group,
                     const PlannedFollowers* planned) {
    if (!run.settings.renameSubtitlesWithVideo) return;
    try {
        if (planned) {
            followSubtitleOutcomes(run, group,
                                   group.change->renamePlannedSubtitles(planned->subtitles, group.details.subtitle));
            return;
        }
        const auto outcomes = group.change->renameSubtitles(group.oldPath, group.newPath, group.details.subtitle,
                                                            chunkFolderOf(run, group.oldPath));
        if (!outcomes) {
            qWarning().noquote() << "renameReady: subtitle sidecars for" << item.fileName + u':' << outcomes.error();
            return;
        }
        followSubtitleOutcomes(run, group, *outcomes);
    } catch (...) {
        qWarning().noquote() << "renameReady: subtitle sidecars for" << item.fileName + u':'
                             << errorText(std::current_exception());
    }
}

void followOtherSidecars(RenameRunContext& run, const MediaItem& item, RenamedGroup& group,
                         const PlannedFollowers* planned) {
    try {
        const SidecarResult result =
            planned ? group.change->movePlannedSidecars(planned->others, group.details.sidecar)
                    : group.change->moveSidecars(group.oldPath, group.newPath, group.details.sidecar, false, {},
                                                 chunkFolderOf(run, group.oldPath));
        for (const SidecarMove& move : result.moved) followRenameInChunkFolders(run, move.from, move.to);
        for (const SidecarLeft& left : result.left) {
            qInfo().noquote() << "renameReady: sidecar" << left.path << "stayed:" << left.message;
        }
    } catch (...) {
        qWarning().noquote() << "renameReady: sidecars for" << item.fileName + u':'
                             << errorText(std::current_exception());
    }
}

// Whether every source of `followers` is still a regular file, and the one
// the plan found where it noted which.
bool stillOnDisk(const PlannedFollowers& followers) {
    for (const auto& [path, identity] : followers.sources) {
        struct stat info {};
        if (fileSystemCalls().lstat(QFile::encodeName(path), info) != 0 || !S_ISREG(info.st_mode)) return false;
        if (identity && !(*identity == FileIdentity{info.st_dev, info.st_ino})) return false;
    }
    return true;
}

// Whether a name among `touched` is one the followers' plan depended on: a
// name beginning with their old or new stem (every candidate, sibling video
// and target does), or a subtitle folder's.
bool plannedFollowersDependOn(const PlannedFollowers& followers, const TouchedNames& touched) {
    return touched.subtitleFolder || !touched.names.startingWith(followers.oldStem).empty() ||
           !touched.names.startingWith(followers.newStem).empty();
}

void noteTouchedName(TouchedNames& touched, const QString& name) {
    touched.names.add(name);
    if (isSubtitleFolderSegment(name)) touched.subtitleFolder = true;
}

// Whether the groups' record committed; a failure is logged.
bool recordedWell(const DbResult<void>& recorded, std::span<const RenamedGroup> groups) {
    if (recorded) return true;
    const QString what =
        groups.size() == 1 ? groups.front().item->fileName : QStringLiteral("%1 items together").arg(groups.size());
    qWarning().noquote() << "renameReady: Track Record write failed for" << what + u':' << recorded.error().message;
    return false;
}

// One transaction for the groups; false when it did not commit.
bool recordGroups(RenameRunContext& run, std::span<RenamedGroup> groups) {
    auto recorded = run.database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> { return recordRenamedGroupsIn(run, session, groups); });
    });
    if (!recordedWell(recorded, groups)) return false;
    for (RenamedGroup& group : groups) group.change->recordCommitted();
    return true;
}

// After a failed record: the rows follow and the item leaves the Yard anyway,
// so the list never shows a renamed file under its old path.
void followWithoutRecord(RenameRunContext& run, const MediaItem& item, const JournalledFileOp& change) {
    for (const TakenFileStep& step : change.unrecorded()) followRenameInLibrary(run.database, step.from, step.to);
    auto removed = run.database.run([&](DbSession& session) { return deleteMediaItem(session, item.id); });
    if (!removed) {
        qWarning().noquote() << "renameReady: the renamed item" << item.fileName
                             << "could not leave the Yard:" << removed.error().message;
    }
}

void carryReviewDecision(RenameRunContext& run, const QString& oldPath, const QString& newPath) {
    if (!run.dismissals) return;
    try {
        const QString newKey = canonicalLibraryPath(newPath);
        run.dismissals->carryReviewDecision(oldPath, newKey);
        run.dismissals->carryReviewDecision(canonicalLibraryPath(oldPath), newKey);
    } catch (...) {
        qWarning().noquote() << "renameReady: could not carry review decision:" << errorText(std::current_exception());
    }
}

// The audit entry of one moved file.
struct MoveAudit {
    QString to;
    QString details;  // JSON text
};

// The group's audit entries: its video, then each subtitle.
std::vector<MoveAudit> auditsOf(const RenamedGroup& group) {
    const auto audit = [](const QString& from, const QString& to, const QString& changeType) {
        return MoveAudit{to, textMembersJson({{"from", from}, {"changeType", changeType}})};
    };
    std::vector<MoveAudit> audits{
        audit(group.oldPath, group.newPath, trackRecordChangeType(group.oldPath, group.newPath))};
    for (const SidecarMove& subtitle : group.subtitles) {
        audits.push_back(audit(subtitle.from, subtitle.to, QStringLiteral("subtitle-sidecar")));
    }
    return audits;
}

const QString kAuditOperation = QStringLiteral("rename");

// The group's audit entries, to write with its record, or on their own when
// that failed.
void addAudits(std::vector<AuditLog::Request>& audits, const RenamedGroup& group) {
    for (const MoveAudit& audit : auditsOf(group)) {
        audits.push_back({kAuditOperation, audit.to, audit.details});
    }
}

// The groups' audit entries inside their record transaction, many to a
// statement.
DbResult<void> recordAuditsIn(DbSession& session, std::span<const RenamedGroup> groups) {
    std::vector<AuditLog::Request> audits;
    for (const RenamedGroup& group : groups) addAudits(audits, group);
    return vlx::recordAuditsIn(session, SystemClock::instance().nowUtc(), audits);
}

// One line for the audit entries of groups whose record committed: each
// group's video and subtitles, as `auditsOf` lists them.
void logRecordedAudits(const RenameRunContext& run, std::span<const RenamedGroup> groups) {
    qsizetype entries = 0;
    for (const RenamedGroup& group : groups) entries += 1 + group.subtitles.size();
    if (entries == 0) return;
    qInfo().noquote()
        << QStringLiteral("AuditLog: %1 for %2 files of batch %3").arg(kAuditOperation).arg(entries).arg(run.batchId);
}

QString usageKind(const QString& type) {
    const QString lower = type.toLower();
    if (lower == u"tv" || lower == u"movie") return lower;
    return QStringLiteral("unknown");
}

void embedMetadata(RenameRunContext& run, const MediaItem& item, const QString& newPath) {
    if (!run.settings.autoEmbedAfterRename || !run.hooks.embedMetadata) return;
    const QString extension = fileExtension(newPath).toLower();
    if (extension != u".mkv" && extension != u".mp4" && extension != u".m4v") return;
    try {
        run.hooks.embedMetadata(newPath, item);
    } catch (...) {
        qWarning().noquote() << "[AppController] auto-embed after rename failed:"
                             << errorText(std::current_exception());
    }
}

// The user's own NFO file (one that followed the video, or was already there)
// is kept: nothing is written over it.
void writeNfo(RenameRunContext& run, const MediaItem& item, const QString& newPath) {
    if (!run.settings.autoWriteNfoAfterRename) return;
    const QString nfo = pathWithoutExtension(newPath) + QStringLiteral(".nfo");
    if (fileIdentity(nfo)) {
        qInfo().noquote() << "renameReady: kept the NFO file already at" << nfo;
        return;
    }
    try {
        const QString show = firstCandidateName(item.candidatesJson);
        if (item.type == YardItemType::Tv) {
            if (item.season && item.episode && !show.isEmpty() && run.hooks.writeEpisodeNfo) {
                run.hooks.writeEpisodeNfo(newPath, item, show);
            }
            return;
        }
        if (item.type != YardItemType::Movie || !run.hooks.writeMovieNfo) return;
        const std::optional<MediaItemNameParts> parts = readNameParts(item.namePartsJson);
        const std::optional<QString> title = parts ? (parts->chosen ? parts->chosen : parts->title) : std::nullopt;
        if (!title || (!item.tvdbId && !item.tmdbId)) return;
        run.hooks.writeMovieNfo(newPath, item, *title, parts->releaseYear ? parts->releaseYear : parts->year);
    } catch (...) {
        qWarning().noquote() << "[AppController] auto-write NFO after rename failed:"
                             << errorText(std::current_exception());
    }
}

// What follows the records of one group.
void followRecordedGroup(RenameRunContext& run, const RenamedGroup& group) {
    const MediaItem& item = *group.item;
    carryReviewDecision(run, group.oldPath, group.newPath);
    if (run.hooks.countRenameUsage) {
        try {
            run.hooks.countRenameUsage(usageKind(item.type.text()));
        } catch (...) {
            qWarning().noquote() << "renameReady: usage count failed:" << errorText(std::current_exception());
        }
    }
    embedMetadata(run, item, group.newPath);
    writeNfo(run, item, group.newPath);
}

}  // namespace

DbResult<void> recordRenamedGroupsIn(RenameRunContext&, DbSession& session, std::span<RenamedGroup> groups) {
    std::vector<JournalledFileOp*> changes;
    std::vector<qint64> itemIds;
    for (const RenamedGroup& group : groups) {
        changes.push_back(group.change.get());
        itemIds.push_back(group.item->id);
    }
    // Stamps in UTC: the stored seconds are the same, and a local time costs a
    // look at the time-zone file for every file of the batch.
    const FileChangeRecord record{SystemClock::instance().nowUtc(), std::nullopt, {}, true};
    if (auto recorded = JournalledFileOp::recordTogetherIn(session, changes, record); !recorded) return recorded;
    auto deleted = deleteRowsByIds(session, MediaItems::definition(), itemIds);
    if (!deleted) return tl::make_unexpected(deleted.error());
    return recordAuditsIn(session, groups);
}

FollowerDetails followerDetailsOf(const QString& newVideoPath) {
    return {detailsOf("subtitleOf", newVideoPath), detailsOf("sidecarOf", newVideoPath)};
}

QList<FileOpIntent> plannedRenameSteps(const RenameRunContext& run, qint64 itemId, const QString& oldPath,
                                       const QString& newPath, const FolderNames& oldFolder,
                                       const FollowerDetails& details) {
    // The folder's listing has just looked at each of these files: the
    // journal takes their identities from it.
    const SidecarPlan plan = planSidecarMoves(oldPath, newPath, run.settings.renameSubtitlesWithVideo, oldFolder);
    QList<FileOpIntent> steps{FileOpIntent{QString(kFileOpRename), oldPath, newPath, kRecordSource, run.batchId, itemId,
                                           std::nullopt, plan.video}};
    for (const PlannedSidecar& sidecar : plan.sidecars) {
        const bool subtitle = isSubtitleSidecarName(fileNameOf(sidecar.move.from));
        steps.append(FileOpIntent{QString(kFileOpSidecar), sidecar.move.from, sidecar.move.to, kRecordSource,
                                  run.batchId, itemId, subtitle ? details.subtitle : details.sidecar,
                                  sidecar.sourceFacts});
    }
    return steps;
}

void noteLookedAtSources(FolderNames& folder, const QString& folderPath, const QList<FileOpIntent>& steps) {
    for (const FileOpIntent& step : steps) {
        if (!step.sourceFacts || videoFolderOf(step.source) != folderPath) continue;
        folder.files.insert(fileNameOf(step.source), *step.sourceFacts);
    }
}

std::optional<PlannedFollowers> plannedFollowersOf(const RenameRunContext& run, const QString& oldPath,
                                                   const QString& newPath, const FolderNames& folder,
                                                   const QList<FileOpIntent>& steps) {
    const VideoName oldName = videoNameOf(oldPath);
    const VideoName newName = videoNameOf(newPath);
    if (folder.error != 0 || !folder.keptCurrent || newName.folder != oldName.folder ||
        newName.stem.startsWith(oldName.stem, Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    PlannedFollowers followers{oldName.stem, newName.stem, {}, {}, {}};
    if (run.settings.renameSubtitlesWithVideo) {
        auto subtitles = planSubtitleSidecarRenames(newPath, oldPath, &folder, true);
        if (!subtitles) return std::nullopt;
        // A file in a subtitle folder, or another video among the names
        // (the plan lists some when the folder has subtitle folders), makes
        // the plan hang on more than the names beginning with the stems.
        for (const QString& candidate : std::as_const(subtitles->candidates)) {
            if (videoFolderOf(candidate) != oldName.folder || isSafeVideoPath(fileNameOf(candidate))) {
                return std::nullopt;
            }
        }
        for (const SidecarRenameOutcome& outcome : subtitles->outcomes) {
            std::optional<FileIdentity> identity;
            if (outcome.to) {
                const auto noted = folder.files.constFind(fileNameOf(outcome.from));
                if (videoFolderOf(outcome.from) != oldName.folder || noted == folder.files.cend()) return std::nullopt;
                identity = noted->identity;
            }
            followers.sources.emplace_back(outcome.from, identity);
        }
        followers.subtitles = std::move(subtitles->outcomes);
    } else {
        // Another video named after the old one owns some of its names.
        const QString oldFileName = fileNameOf(oldPath);
        for (const QString& name : folder.startingWith(oldName.stem)) {
            if (name != oldFileName && isSafeVideoPath(name)) return std::nullopt;
        }
    }
    for (qsizetype i = 1; i < steps.size(); ++i) {
        const FileOpIntent& step = steps[i];
        if (isSubtitleSidecarName(fileNameOf(step.source))) continue;
        if (!step.sourceFacts) return std::nullopt;
        followers.others << SidecarMove{step.source, step.target};
        followers.sources.emplace_back(step.source, step.sourceFacts->identity);
    }
    return followers;
}

const PlannedFollowers* followersStillPlanned(const RenameRunContext& run, const QString& folder,
                                              const std::optional<PlannedFollowers>& followers) {
    if (!followers) return nullptr;
    const auto touched = run.chunkTouchedNames.constFind(folder);
    if (touched != run.chunkTouchedNames.cend() && plannedFollowersDependOn(*followers, *touched)) return nullptr;
    return &*followers;
}

void followRenameInChunkFolders(RenameRunContext& run, const QString& from, const QString& to) {
    const QString sourceFolder = videoFolderOf(from);
    const QString targetFolder = videoFolderOf(to);
    const bool sameFolder = sourceFolder == targetFolder;
    const QString fromName = fileNameOf(from);
    const QString name = fileNameOf(to);
    std::optional<FileRecordFacts> facts;
    // Only the chunk's own folders are sought in, so only theirs are followed;
    // a rename inside one folder (nearly every one) looks it up once.
    const auto source = run.chunkFolders.find(sourceFolder);
    if (source != run.chunkFolders.end()) {
        noteTouchedName(run.chunkTouchedNames[sourceFolder], fromName);
        source->remove(fromName);
        if (const auto noted = source->files.constFind(fromName); noted != source->files.cend()) {
            facts = noted.value();
            source->files.erase(noted);
        }
    }
    const auto target = sameFolder ? source : run.chunkFolders.find(targetFolder);
    if (target == run.chunkFolders.end()) return;
    noteTouchedName(run.chunkTouchedNames[targetFolder], name);
    target->add(name);
    // A rename inside its folder keeps the file, so its facts follow; a move
    // elsewhere may have made a copy, which is looked at anew.
    target->files.remove(name);
    if (facts && sameFolder) target->files.insert(name, *facts);
}

void moveFollowersOf(RenameRunContext& run, const MediaItem& item, RenamedGroup& group,
                     const PlannedFollowers* planned) {
    if (planned && !stillOnDisk(*planned)) planned = nullptr;
    followSubtitles(run, item, group, planned);
    followOtherSidecars(run, item, group, planned);
}

void followRecordedGroups(RenameRunContext& run, std::vector<RenamedGroup>& groups,
                          const DbResult<void>& recordedTogether, std::vector<AuditLog::Request>& audits) {
    // When the one transaction failed, each group alone, so one group's
    // failing record leaves only its own files unrecorded; their audit
    // entries are written on their own.
    if (recordedWell(recordedTogether, groups)) {
        for (RenamedGroup& group : groups) group.change->recordCommitted();
        logRecordedAudits(run, groups);
    } else {
        for (RenamedGroup& group : groups) {
            if (groups.size() > 1 && recordGroups(run, std::span(&group, 1))) {
                logRecordedAudits(run, std::span(&group, 1));
                continue;
            }
            run.unrecorded.append(lastSegmentOfPath(group.newPath));
            followWithoutRecord(run, *group.item, *group.change);
            addAudits(audits, group);
        }
    }
    for (RenamedGroup& group : groups) {
        group.reservation.reset();
        crashPoint("run-after-record");
        followRecordedGroup(run, group);
    }
}

}  // namespace vlx
