#include "app/core/app_state_files.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

bool entryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void deleteWithRetries(const QString& path, const WaitFunction& wait) {
    if (!entryExists(path)) return;
    QString error;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        QFile file(path);
        if (file.remove() || !entryExists(path)) return;
        error = file.errorString();
        if (attempt < kAttempts) wait(kAttemptGap);
    }
    qWarning().noquote() << QStringLiteral(
                                "FactoryResetService: could not delete %1 \u2014 %2 (left for the next launch)")
                                .arg(path, error);
}

}  // namespace

void deleteAppStateFiles(const QString& folder, const QString& documentsFolder, const WaitFunction& wait) {
    for (const char* name : kStateFileNames) deleteWithRetries(QDir(folder).filePath(QLatin1String(name)), wait);
    if (!documentsFolder.isEmpty()) {
        deleteWithRetries(QDir(documentsFolder).filePath(QStringLiteral("track_record.json")), wait);
    }
}

void deleteAppStateFiles(const QString& folder) {
    deleteAppStateFiles(
        folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        [](std::chrono::milliseconds gap) { QThread::msleep(static_cast<unsigned long>(gap.count())); });
}

}  // namespace vlx
