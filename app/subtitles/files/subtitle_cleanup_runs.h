#pragma once

#include "app/core/clock.h"
#include "app/subtitles/files/subtitle_cleanup.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// A message of a manual clean-up run: a title and its text.
struct SubtitleCleanupMessage {
    QString title;
    QString text;
    bool operator==(const SubtitleCleanupMessage&) const = default;
};

// A question before a removal: what it says and the button that goes ahead.
struct SubtitleCleanupConfirmation {
    QString title;
    QString text;
    QStringList fileLines;  // the files it names, one line each (the trash runs only)
    QString footer;         // what happens to them (the trash runs only)
    QString confirmLabel;   // "Move to trash" or "Delete"
};

// The manual language run: the question when no language is retained, the
// message when nothing was found, the confirmation and the result.
SubtitleCleanupMessage noRetainedLanguagesMessage();
SubtitleCleanupMessage noLanguageMismatchMessage();
SubtitleCleanupConfirmation languageMismatchConfirmation(const std::vector<LanguageMismatchCandidate>& candidates,
                                                         const QStringList& retained, int trashRetentionDays);
// The orphan run.
SubtitleCleanupMessage noOrphansMessage();
SubtitleCleanupConfirmation orphanConfirmation(const std::vector<OrphanSubtitleCandidate>& candidates,
                                               int trashRetentionDays);
// After a trash run: `subtitleTrashSummary` under "Done".
SubtitleCleanupMessage trashRunDoneMessage(int moved, int attempted);
// The backup run.
SubtitleCleanupMessage noBackupsMessage();
SubtitleCleanupMessage noEligibleBackupsMessage(int found, int retentionDays);
SubtitleCleanupConfirmation backupConfirmation(const std::vector<SubtitleBackupCandidate>& eligible, int retentionDays);
SubtitleCleanupMessage backupRunDoneMessage(int removed, int eligible);
// Any run that failed on the way.
SubtitleCleanupMessage scanFailedMessage(const QString& error);

// The steps of the clean-up each opening of the hub runs.
enum class AutoCleanupStep { expiredOriginals, subtitleBackups, orphanSubtitles, languageMismatches };

// The notice a step with something removed shows: its title and text.
SubtitleCleanupMessage autoCleanupNotice(AutoCleanupStep step, int count);

// The automatic clean-up of each hub opening: expired preserved originals,
// then subtitle backups past their retention (at most once in 24 hours, by
// "subtitle_cleanup_last_auto_run"), then orphan subtitles, then subtitles in
// other languages, each only while its switch is on and each reading the
// settings afresh. `removed` hears each step that removed something; it may
// be called from the worker the run is on. A scan that cannot list a folder
// ends the run at that step, as an error for the caller's job to raise.
class SubtitleAutoCleanup {
public:
    using Removed = std::function<void(AutoCleanupStep step, int count)>;
    // `expiredOriginals` removes the originals past their retention and says
    // how many; none leaves that step out.
    SubtitleAutoCleanup(LibraryDatabase& database, SettingsStore& settings,
                        std::function<Result<int>()> expiredOriginals, const Clock& clock = SystemClock::instance());

    Result<void> runAutoCleanup(const Removed& removed);

    Result<int> autoCleanSubtitleBackups();
    Result<int> autoCleanOrphanSubtitles();
    Result<int> autoCleanLanguageMismatches();

private:
    LibraryDatabase& database_;
    SettingsStore& settings_;
    std::function<Result<int>()> expiredOriginals_;
    const Clock& clock_;
};

}  // namespace vlx
