#pragma once

#include "app/core/clock.h"
#include "app/db/tables/library_episodes.h"
#include "app/subtitles/verify/episode_keyword_check.h"

#include <QString>

#include <optional>
#include <variant>

namespace vlx {

class LibraryDatabase;

// The naming preset a corrected episode is named in.
struct EpisodeFixNaming {
    QString format = QStringLiteral("Scene");
    QString platform = QStringLiteral("Plex");
};

// What a mismatched episode becomes: the detected numbers (else the row's,
// else 1) and the standard name of that episode with the file's own extension.
struct EpisodeFix {
    qint64 episodeId = 0;
    int season = 1;
    int episode = 1;
    QString show;
    std::optional<QString> detectedTitle;
    QString newName;
    bool operator==(const EpisodeFix&) const = default;
};

// The fix for a row and its verification; nothing when the row has no show
// name to build a name from (the fix is then only accepted, nothing renamed).
// The detected title comes from a media server: the name builder cleans it
// like every other piece of a file name.
std::optional<EpisodeFix> planEpisodeFix(const LibraryEpisode& row, const EpisodeVerificationResult& result,
                                         const EpisodeFixNaming& naming);

// The lines of the "Rename to correct episode" confirmation.
struct EpisodeFixConfirmation {
    QString current;     // "Current: <file name>"
    QString corrected;   // "Corrected: <new name>"
    QString transition;  // "S01E04 → S01E05"; a missing number shows as 00
};
EpisodeFixConfirmation episodeFixConfirmation(const LibraryEpisode& row, const EpisodeFix& fix);

// Before asking the user: the file as the disk spells it, or why not to ask.
struct EpisodeFixClash {
    QString message;
};
struct EpisodeFixReady {
    QString oldPath;
};
std::variant<EpisodeFixReady, EpisodeFixClash> checkEpisodeFix(const LibraryEpisode& row, const EpisodeFix& fix);

enum class EpisodeFixStatus { renamed, clash, failed };

struct EpisodeFixOutcome {
    EpisodeFixStatus status = EpisodeFixStatus::failed;
    QString message;  // the clash text, or the error of a failed fix
    // The change can be undone from the Track Record. A rename whose records
    // could not be written at all stays in the journal, and the next start
    // records it.
    bool trackRecordSaved = false;
    QString newPath;  // where the file is, once renamed
};

// Renames the episode's file at `oldPath` to the fix's name in its folder,
// after checking the name is still free, never replacing a file that took the
// name since. The rename is journalled just before its disk step, then
// `followRename` makes the rest follow it: the sidecars (subtitles among
// them), and in one transaction the library rows and subtitle links, the
// episode row's detected season, episode, title and name, and the Track
// Record "rename" entries of source "Subtitle Manager"; one audit line
// "rename". When that transaction fails the steps stay for the next start to
// record, so the rename can still be undone. Blocking: worker thread.
EpisodeFixOutcome renameToDetectedEpisode(LibraryDatabase& database, const QString& oldPath, const EpisodeFix& fix,
                                          const Clock& clock = SystemClock::instance());

enum class EpisodeFixNoticeKind { success, error };

// What the screen tells the user about a fix.
struct EpisodeFixNotice {
    EpisodeFixNoticeKind kind = EpisodeFixNoticeKind::error;
    QString title;
    QString text;                  // below the title; for an error, what to do next
    std::optional<QString> error;  // the error's own text, after that
};
EpisodeFixNotice episodeFixClashNotice(const QString& clashMessage);
EpisodeFixNotice episodeFixNotice(const EpisodeFixOutcome& outcome, const QString& newName);

inline const QString kEpisodeFixSource = QStringLiteral("Subtitle Manager");

}  // namespace vlx
