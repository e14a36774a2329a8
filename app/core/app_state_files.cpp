#include "app/core/app_state_files.h"

#include "app/platform/file_ops/file_removal.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <array>

namespace vlx {
namespace {

constexpr std::array kStateFileNames = {
    "track_record.json",          "processing_history.json", "review_dismissals.json", "whisper_backend_guard.json",
    "whisper_backend_probe.json", "compliance_cache.json",   "stats_cache.json",       "transcode_analysis_cache.json",
    "api_latency.json",           "audit_log.json",          ".vlx-bundle-migration",  ".vlx-flat-path-migrated",
};

constexpr int kAttempts = 10;
constexpr std::chrono::milliseconds kAttemptGap(200);

}  // namespace

bool deleteFileWithRetries(const QString& path, const WaitFunction& wait) {
    QString error;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const RemovalResult removed = removeFile(path);
        if (removed.outcome == RemovalOutcome::Removed || removed.outcome == RemovalOutcome::Absent) return true;
        error = removed.message;
        if (attempt < kAttempts) wait(kAttemptGap);
    }
    qWarning().noquote() << QStringLiteral(
                                "FactoryResetService: could not delete %1 \u2014 %2 (left for the next launch)")
                                .arg(path, error);
    return false;
}

void deleteAppStateFiles(const QString& folder, const QString& documentsFolder, const WaitFunction& wait) {
    for (const char* name : kStateFileNames)
        (void)deleteFileWithRetries(QDir(folder).filePath(QLatin1String(name)), wait);
    if (!documentsFolder.isEmpty()) {
        (void)deleteFileWithRetries(QDir(documentsFolder).filePath(QStringLiteral("track_record.json")), wait);
    }
}

void deleteAppStateFiles(const QString& folder) {
    deleteAppStateFiles(
        folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        [](std::chrono::milliseconds gap) { QThread::msleep(static_cast<unsigned long>(gap.count())); });
}

}  // namespace vlx
