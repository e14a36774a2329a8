/*
 * Turns a detected episode into a new file name, renames the file and brings the library row in
 * line with it. planEpisodeFix works out the numbers and the name, checkEpisodeFix finds the file
 * on disk and looks for a clash, and renameToDetectedEpisode does the work once the user has
 * agreed. The rename goes through a journalled operation that is then passed on to be recorded
 * together with the row's update. The notice functions turn each outcome into text for the user.
 */
#include "app/subtitles/verify/episode_fix.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_name_split.h"
#include "app/core/path_helpers.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/file_changes/follow/follow_rename.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/identify/metadata/missing_episode_texts.h"
#include "app/naming/media_file_name.h"
#include "app/platform/file_ops/case_safe_rename.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

// A name fit to stand beside the old one in its folder: never a path.
bool isPlainFileName(const QString& name) {
    // "." and ".." are refused only as whole names, so "a..b.mkv" passes, while "Show/a.mkv" does
    // not.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The episode row takes the detected identity and the new name, in the
// transaction that records the rename; a row that is gone stays gone.
DbResult<void> fileRowUnderNewName(DbSession& session, const EpisodeFix& fix, const QString& newPath) {
    auto rows =
        session.select<LibraryEpisodes>("SELECT * FROM library_episodes WHERE id = ?", {SqlValue(fix.episodeId)});
    if (!rows) return tl::make_unexpected(rows.error());
    // A missing row counts as success, so the rename is still recorded without it.
    if (rows->empty()) return {};
    LibraryEpisode row = rows->front();
    if (row.displayPath && !row.displayPath->isEmpty()) {
        // Only the last part changes and the display folder stays: "/tv/old.mkv" with the new name
        // "new.mkv" becomes "/tv/new.mkv".
        row.displayPath = QFileInfo(*row.displayPath).dir().filePath(fix.newName);
    } else {
        // An empty display path is stored as none.
        row.displayPath.reset();
    }
    row.filePath = canonicalLibraryPath(newPath);
    row.fileName = fix.newName;
    row.season = fix.season;
    row.episode = fix.episode;
    // Without a detected title the row keeps the one it has.
    if (fix.detectedTitle && !fix.detectedTitle->isEmpty()) row.episodeTitle = *fix.detectedTitle;
    auto saved = saveLibraryEpisode(session, row);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

EpisodeFixOutcome failed(const QString& message) {
    qWarning().noquote() << QStringLiteral("Episode verify rename failed: ") + message;
    EpisodeFixOutcome outcome;
    outcome.status = EpisodeFixStatus::failed;
    outcome.message = message;
    return outcome;
}

}  // namespace

std::optional<EpisodeFix> planEpisodeFix(const LibraryEpisode& row, const EpisodeVerificationResult& result,
                                         const EpisodeFixNaming& naming) {
    const QString show = row.showName.value_or(QString());
    // The new name is built around the show's name, so a missing or empty one means there is no
    // plan.
    if (show.isEmpty()) return std::nullopt;
    EpisodeFix fix;
    fix.episodeId = row.id;
    // Season and episode each fall back on their own: detected, then stored, then 1. A row at
    // season 2, episode 4 with only episode 5 detected gives season 2, episode 5.
    fix.season = result.detectedSeason.value_or(static_cast<int>(row.season.value_or(1)));
    fix.episode = result.detectedEpisode.value_or(static_cast<int>(row.episode.value_or(1)));
    fix.show = show;
    fix.detectedTitle = result.detectedTitle;

    MediaFileNameInput input;
    input.title = show;
    input.season = fix.season;
    input.episode = fix.episode;
    // Only the detected title is used; the row's own title may belong to the wrong episode and
    // must not end up in the new name.
    input.episodeTitle = result.detectedTitle;
    input.extension = dottedExtensionOf(row.fileName);
    input.format = naming.format;
    input.platform = naming.platform;
    input.kind = MediaKind::TV;
    fix.newName = buildMediaFileName(input);
    return fix;
}

// A missing stored number is shown as 0 here, while the plan falls back to 1, so a row without
// numbers and without a detection reads as a change from 0 to 1.
EpisodeFixConfirmation episodeFixConfirmation(const LibraryEpisode& row, const EpisodeFix& fix) {
    return {QStringLiteral("Current: ") + row.fileName, QStringLiteral("Corrected: ") + fix.newName,
            episodeCode(static_cast<int>(row.season.value_or(0)), static_cast<int>(row.episode.value_or(0))) +
                QStringLiteral(" → ") + episodeCode(fix.season, fix.episode)};
}

std::variant<EpisodeFixReady, EpisodeFixClash> checkEpisodeFix(const LibraryEpisode& row, const EpisodeFix& fix) {
    // The path as it is spelled on disk is worked out once here and returned, so that the rename
    // starts from the same file that was checked.
    const QString oldPath = resolveOnDiskCase(row.filePath);
    if (auto free = checkNameFreeInFolder(oldPath, fix.newName); !free) return EpisodeFixClash{free.error()};
    return EpisodeFixReady{oldPath};
}

EpisodeFixOutcome renameToDetectedEpisode(LibraryDatabase& database, const QString& oldPath, const EpisodeFix& fix,
                                          const Clock& clock) {
    // The name is joined to the folder below, where a separator in it would move the file
    // somewhere else.
    if (!isPlainFileName(fix.newName)) return failed(QStringLiteral("The corrected name is not a file name."));
    // Checked a second time because the folder may have changed while the user was looking at the
    // confirmation.
    if (auto free = checkNameFreeInFolder(oldPath, fix.newName); !free) {
        EpisodeFixOutcome outcome;
        outcome.status = EpisodeFixStatus::clash;
        outcome.message = free.error();
        return outcome;
    }
    const QString newPath = QFileInfo(oldPath).dir().filePath(fix.newName);
    // cleanPath makes "/tv//a.mkv" and "/tv/a.mkv" equal. The comparison is case-sensitive, so a
    // change of case alone is not stopped here.
    if (QDir::cleanPath(newPath) == QDir::cleanPath(oldPath))
        return failed(QStringLiteral("The file already has the corrected name."));

    // The same `change` has to go to both rename() and followRename(), which records the steps it
    // made.
    JournalledFileOp change(database, FileChangeOrigin{kEpisodeFixSource, std::nullopt, std::nullopt});
    const RenameResult renamed = change.rename(kFileOpRename, oldPath, newPath);
    if (renamed.outcome == RenameOutcome::Taken) {
        // The name was taken after the check: the other file stays as it is.
        EpisodeFixOutcome outcome;
        outcome.status = EpisodeFixStatus::clash;
        // Asks again to get the message that describes the clash; if the name is free once more,
        // the rename's own message is used.
        const auto free = checkNameFreeInFolder(oldPath, fix.newName);
        outcome.message = free ? renamed.message : free.error();
        return outcome;
    }
    if (renamed.outcome != RenameOutcome::Done) return failed(renamed.message);
    // From here on the file has its new name, so newPath is set even if recording fails below and
    // turns the status into failed.
    EpisodeFixOutcome outcome;
    outcome.status = EpisodeFixStatus::renamed;
    outcome.newPath = newPath;
    TakenRenameRecords records;
    // Captures locals by reference, so `records` must not be kept beyond this function.
    records.also = [&](DbSession& session, std::vector<TrackRecordEntry>&) {
        return fileRowUnderNewName(session, fix, newPath);
    };
    const FollowRenameResult followed = followRename(change, database, QStringLiteral("rename"), oldPath,
                                                     kEpisodeFixSource, newPath, {}, records, clock);
    outcome.trackRecordSaved = followed.trackRecordWritten;
    if (!followed.trackRecordWritten) {
        // The steps stay for the next start to record, so the rename can still be undone then.
        outcome.status = EpisodeFixStatus::failed;
        outcome.message = followed.recordError.value_or(QString());
        qWarning().noquote() << QStringLiteral("Episode verify rename failed: ") + outcome.message;
    }
    if (outcome.status == EpisodeFixStatus::renamed) {
        qInfo().noquote() << QStringLiteral("Episode verify fix: renamed ") + QFileInfo(oldPath).fileName() +
                                 QStringLiteral(" → ") + fix.newName;
    }
    return outcome;
}

// The clash message itself becomes the title, so no separate error detail is passed.
EpisodeFixNotice episodeFixClashNotice(const QString& clashMessage) {
    return {EpisodeFixNoticeKind::error, clashMessage,
            QStringLiteral("Rename or move that file first, then try again."), std::nullopt};
}

// Whatever leaves the switch is reported as a success, so a new status needs a case of its own
// that returns.
EpisodeFixNotice episodeFixNotice(const EpisodeFixOutcome& outcome, const QString& newName) {
    switch (outcome.status) {
        case EpisodeFixStatus::clash:
            return episodeFixClashNotice(outcome.message);
        case EpisodeFixStatus::failed:
            return {EpisodeFixNoticeKind::error, QStringLiteral("Could not rename this file"),
                    QStringLiteral("Check the file is not open in another program, then try again."), outcome.message};
        case EpisodeFixStatus::renamed:
            break;
    }
    return {EpisodeFixNoticeKind::success, QStringLiteral("Renamed to ") + newName, {}, std::nullopt};
}

}  // namespace vlx
