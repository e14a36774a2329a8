#include "app/subtitles/files/subtitle_cleanup.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/subtitles/files/subtitle_cleanup_settings.h"
#include "app/subtitles/files/subtitle_cleanup_walk.h"
#include "app/trash/originals/library_cleanup_service.h"
#include "app/trash/permanent_delete.h"
#include "app/trash/trash_records.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vlx {
namespace {

constexpr int kPolicyVersion = 1;
const QString kAuditOperation = QStringLiteral("subtitle_cleanup_deleted");

void warnCleanupLine(const QString& text) {
    qWarning().noquote() << QStringLiteral("LibraryCleanupService: ") + text;
}

struct FileStatus {
    qint64 size = 0;
    QDateTime modified;
};

// The file's size and modification time, or the system's reason.
Result<FileStatus> statusOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return tl::make_unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    }
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return FileStatus{qint64(info.st_size), QDateTime::fromMSecsSinceEpoch(ms).toLocalTime()};
}

QString localStamp(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

Json languageOrNull(const std::optional<QString>& language) {
    return language ? Json(language->toStdString()) : Json(nullptr);
}

// The live subtitle a ".bak" belongs to: "x.srt.bak" and "x.srt.2.bak" are
// both copies of "x.srt"; none when that is no subtitle.
std::optional<QString> liveSubtitleOf(const QString& backupPath) {
    static const QRegularExpression copyNumber(QStringLiteral("\\.\\d+$"));
    if (!backupPath.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive)) return std::nullopt;
    QString live = backupPath.left(backupPath.size() - 4);
    if (copyNumber.match(live).hasMatch()) live = live.left(live.lastIndexOf(QLatin1Char('.')));
    if (!isCleanupSubtitleName(cleanupNameOf(live))) return std::nullopt;
    return live;
}

}  // namespace

SubtitleCleanup::SubtitleCleanup(LibraryDatabase& database, SettingsStore& settings, const Clock& clock)
    : database_(database), settings_(settings), clock_(clock) {}

Result<QStringList> SubtitleCleanup::rootPaths() {
    auto roots = database_.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) return tl::make_unexpected(roots.error().message);
    QStringList paths;
    for (const LibraryRoot& root : *roots) paths << root.path;
    return paths;
}

Result<std::vector<LanguageMismatchCandidate>> SubtitleCleanup::scanLanguageMismatchedSubtitles() {
    std::vector<LanguageMismatchCandidate> found;
    const QStringList retained = readSubtitleCleanupSettings(settings_).retainedLanguages;
    if (retained.isEmpty()) return found;
    const QStringList kept = expandRetainedLanguages(retained);
    auto roots = rootPaths();
    if (!roots) return tl::make_unexpected(roots.error());
    VideoStemCache stems;
    auto walked = walkLibraryFiles(*roots, [&](const QString& path) {
        if (!isCleanupSubtitleName(cleanupNameOf(path))) return;
        const auto& folderStems = stems.stemsIn(cleanupFolderOf(path));
        const std::optional<QString> stem =
            folderStems ? matchingVideoStem(cleanupNameOf(path), *folderStems) : std::nullopt;
        const std::optional<QString> language = subtitleLanguageFor(path, stem);
        if (!language || kept.contains(language->toLower())) return;
        const auto status = statusOf(path);
        if (!status) {
            warnCleanupLine(
                QStringLiteral("stat failed on language-mismatch candidate %1: %2").arg(path, status.error()));
            return;
        }
        found.push_back({path, *language, status->size, status->modified});
    });
    if (!walked) return tl::make_unexpected(walked.error());
    return found;
}

Result<std::vector<OrphanSubtitleCandidate>> SubtitleCleanup::scanOrphanSubtitles() {
    std::vector<OrphanSubtitleCandidate> found;
    auto roots = rootPaths();
    if (!roots) return tl::make_unexpected(roots.error());
    VideoStemCache stems;
    auto walked = walkLibraryFiles(*roots, [&](const QString& path) {
        if (!isCleanupSubtitleName(cleanupNameOf(path)) || !isOrphanSubtitle(stems, path)) return;
        const auto status = statusOf(path);
        if (!status) {
            warnCleanupLine(QStringLiteral("stat failed on orphan candidate %1: %2").arg(path, status.error()));
            return;
        }
        found.push_back({path, subtitleLanguageFor(path, std::nullopt), status->size, status->modified});
    });
    if (!walked) return tl::make_unexpected(walked.error());
    return found;
}

Result<std::vector<SubtitleBackupCandidate>> SubtitleCleanup::scanSubtitleBackups() {
    // One instant for the whole scan, so every age is measured alike.
    const QDateTime start = clock_.now();
    std::vector<SubtitleBackupCandidate> found;
    auto roots = rootPaths();
    if (!roots) return tl::make_unexpected(roots.error());
    auto walked = walkLibraryFiles(*roots, [&](const QString& path) {
        const auto live = liveSubtitleOf(path);
        if (!live) return;
        const auto status = statusOf(path);
        if (!status) {
            warnCleanupLine(QStringLiteral("stat failed on subtitle .bak %1: %2").arg(path, status.error()));
            return;
        }
        const int ageDays = int(status->modified.secsTo(start) / 86400);
        found.push_back({path, *live, status->size, status->modified, ageDays});
    });
    if (!walked) return tl::make_unexpected(walked.error());
    return found;
}

std::optional<QString> SubtitleCleanup::trashChecked(const QString& path, const QStringList& roots,
                                                     const QString& failureLine) {
    PathAccessGuard guard;
    guard.setAllowedFolders(roots);
    if (auto allowed = checkFileOperation(guard, path); !allowed) {
        warnCleanupLine(failureLine.arg(path, allowed.error()));
        return std::nullopt;
    }
    LibraryCleanupService service(database_, settings_, {}, clock_);
    return service.trashForCleanup(path);
}

std::optional<QString> SubtitleCleanup::recordRemoval(const QString& path, const Json& details) {
    const auto recorded = AuditLog(database_, clock_).recordAudit(kAuditOperation, path, details).result();
    if (recorded) return std::nullopt;
    return recorded.error().message;
}

int SubtitleCleanup::purgeLanguageMismatchedSubtitles(const std::vector<LanguageMismatchCandidate>& candidates,
                                                      const QString& reason) {
    const QString failure = QStringLiteral("failed to move language-mismatch subtitle %1 to the trash: %2");
    auto roots = rootPaths();
    if (!roots) {
        for (const auto& candidate : candidates) warnCleanupLine(failure.arg(candidate.path, roots.error()));
        return 0;
    }
    int moved = 0;
    for (const LanguageMismatchCandidate& candidate : candidates) {
        if (!fileIdentity(candidate.path).has_value()) continue;
        const auto trashed = trashChecked(candidate.path, *roots, failure);
        if (!trashed) continue;
        ++moved;
        Json details{
            {"reason", reason.toStdString()},      {"detectedLanguage", candidate.detectedLanguage.toStdString()},
            {"sizeBytes", candidate.sizeBytes},    {"modifiedAt", localStamp(candidate.modifiedAt).toStdString()},
            {"trashPath", trashed->toStdString()}, {"policyVersion", kPolicyVersion}};
        if (const auto unrecorded = recordRemoval(candidate.path, details))
            warnCleanupLine(failure.arg(candidate.path, *unrecorded));
    }
    return moved;
}

int SubtitleCleanup::purgeOrphanSubtitles(const std::vector<OrphanSubtitleCandidate>& candidates,
                                          const QString& reason) {
    const QString failure = QStringLiteral("failed to move orphan subtitle %1 to the trash: %2");
    auto roots = rootPaths();
    if (!roots) {
        for (const auto& candidate : candidates) warnCleanupLine(failure.arg(candidate.path, roots.error()));
        return 0;
    }
    // A video may have come back since the scan: ask again, from listings of now.
    VideoStemCache stems;
    int moved = 0;
    for (const OrphanSubtitleCandidate& candidate : candidates) {
        if (!fileIdentity(candidate.path).has_value() || !isOrphanSubtitle(stems, candidate.path)) continue;
        const auto trashed = trashChecked(candidate.path, *roots, failure);
        if (!trashed) continue;
        ++moved;
        Json details{
            {"reason", reason.toStdString()},      {"strippedLanguage", languageOrNull(candidate.strippedLanguage)},
            {"sizeBytes", candidate.sizeBytes},    {"modifiedAt", localStamp(candidate.modifiedAt).toStdString()},
            {"trashPath", trashed->toStdString()}, {"policyVersion", kPolicyVersion}};
        if (const auto unrecorded = recordRemoval(candidate.path, details))
            warnCleanupLine(failure.arg(candidate.path, *unrecorded));
    }
    return moved;
}

int SubtitleCleanup::purgeSubtitleBackups(const std::vector<SubtitleBackupCandidate>& candidates,
                                          const QString& reason) {
    const QString failure = QStringLiteral("failed to delete subtitle .bak %1: %2");
    auto roots = rootPaths();
    if (!roots) {
        for (const auto& candidate : candidates) warnCleanupLine(failure.arg(candidate.path, roots.error()));
        return 0;
    }
    PathAccessGuard guard;
    guard.setAllowedFolders(*roots);
    int deleted = 0;
    for (const SubtitleBackupCandidate& candidate : candidates) {
        if (!fileIdentity(candidate.path).has_value()) continue;
        if (auto allowed = checkFileOperation(guard, candidate.path); !allowed) {
            warnCleanupLine(failure.arg(candidate.path, allowed.error()));
            continue;
        }
        const PermanentDeleteResult removed = deleteForGood(database_, candidate.path, DeleteStepFacts{},
                                                            FileChangeOrigin{QStringLiteral("Cleanup"), {}, {}});
        if (removed.removal.outcome != RemovalOutcome::Removed) {
            if (removed.removal.outcome != RemovalOutcome::Absent)
                warnCleanupLine(failure.arg(candidate.path, removed.removal.message));
            continue;
        }
        ++deleted;
        Json details{{"reason", reason.toStdString()},
                     {"liveSubtitlePath", candidate.liveSubtitlePath.toStdString()},
                     {"ageDays", candidate.ageDays},
                     {"sizeBytes", candidate.sizeBytes},
                     {"modifiedAt", localStamp(candidate.modifiedAt).toStdString()},
                     {"policyVersion", kPolicyVersion}};
        if (const auto unrecorded = recordRemoval(candidate.path, details))
            warnCleanupLine(failure.arg(candidate.path, *unrecorded));
    }
    return deleted;
}

bool isBackupEligible(const SubtitleBackupCandidate& candidate, int retentionDays) {
    return candidate.ageDays >= retentionDays;
}

std::vector<SubtitleBackupCandidate> eligibleBackups(const std::vector<SubtitleBackupCandidate>& candidates,
                                                     int retentionDays) {
    std::vector<SubtitleBackupCandidate> eligible;
    for (const SubtitleBackupCandidate& candidate : candidates) {
        if (isBackupEligible(candidate, retentionDays)) eligible.push_back(candidate);
    }
    return eligible;
}

}  // namespace vlx
