#pragma once

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/base/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// A subtitle whose name says it is in a language the user does not keep.
struct LanguageMismatchCandidate {
    QString path;
    QString detectedLanguage;  // a two-letter code
    qint64 sizeBytes = 0;
    QDateTime modifiedAt;
};

// A subtitle whose video is no longer there.
struct OrphanSubtitleCandidate {
    QString path;
    std::optional<QString> strippedLanguage;  // a two-letter code
    qint64 sizeBytes = 0;
    QDateTime modifiedAt;
};

// A ".bak" copy of a subtitle that an offset fix left beside it.
struct SubtitleBackupCandidate {
    QString path;
    QString liveSubtitlePath;
    qint64 sizeBytes = 0;
    QDateTime modifiedAt;
    int ageDays = 0;  // whole days from the modification to the scan's start
};

// The subtitle share of the library clean-up: three scans over every file
// under the library roots (`walkLibraryFiles`: links only inside the roots,
// never into a ".vlx-trash") and their removals. Language and orphan removals
// go to the trash, each with its "trash" Track Record entry that undoes it;
// backups are deleted for good. Each removal first checks that the file is
// still there and inside a library root, and writes an audit entry
// "subtitle_cleanup_deleted". Log lines begin with "LibraryCleanupService: ".
// Every call blocks on the disk and the database: call it on a worker.
class SubtitleCleanup {
public:
    SubtitleCleanup(LibraryDatabase& database, SettingsStore& settings, const Clock& clock = SystemClock::instance());

    // Subtitles whose language, read from the name after the video's own
    // (or from a language folder under a Subs folder), is not among the
    // retained ones (with their aliases); nothing when none are retained.
    Result<std::vector<LanguageMismatchCandidate>> scanLanguageMismatchedSubtitles();
    Result<std::vector<OrphanSubtitleCandidate>> scanOrphanSubtitles();
    // "<x>.bak" and "<x>.<n>.bak" of a subtitle <x>, the live one there or not.
    Result<std::vector<SubtitleBackupCandidate>> scanSubtitleBackups();

    // The number of files moved to the trash. A language candidate still
    // there is moved; an orphan only when it is still an orphan.
    int purgeLanguageMismatchedSubtitles(const std::vector<LanguageMismatchCandidate>& candidates,
                                         const QString& reason = QStringLiteral("language_mismatch"));
    int purgeOrphanSubtitles(const std::vector<OrphanSubtitleCandidate>& candidates,
                             const QString& reason = QStringLiteral("orphan"));
    // The number of backups deleted.
    int purgeSubtitleBackups(const std::vector<SubtitleBackupCandidate>& candidates,
                             const QString& reason = QStringLiteral("bak_age"));

private:
    Result<QStringList> rootPaths();
    // Moves one file to the trash after the path check; its trash path, or none (logged).
    std::optional<QString> trashChecked(const QString& path, const QStringList& roots, const QString& failureLine);
    // Writes the removal's audit entry; the database's reason when it could not.
    std::optional<QString> recordRemoval(const QString& path, const nlohmann::ordered_json& details);

    LibraryDatabase& database_;
    SettingsStore& settings_;
    const Clock& clock_;
};

// Whether a backup is old enough to go: at least `retentionDays` whole days.
bool isBackupEligible(const SubtitleBackupCandidate& candidate, int retentionDays);
// The backups among `candidates` that are old enough to go, in their order.
std::vector<SubtitleBackupCandidate> eligibleBackups(const std::vector<SubtitleBackupCandidate>& candidates,
                                                     int retentionDays);

// The language a subtitle's name gives: with the video stem it is named
// after, only what follows that stem is read; without one, the whole name.
// When the name gives none and the folder above the subtitle's folder is a
// Subs folder, the subtitle's own folder name (an alias or a code). One of the
// grammar's two-letter codes, or none.
std::optional<QString> subtitleLanguageFor(const QString& subtitlePath, const std::optional<QString>& videoStem);

// The retained languages with their partners and canonical codes, in lower
// case ("eng" gives eng and en).
QStringList expandRetainedLanguages(const QStringList& retained);

}  // namespace vlx
