/*
 * Builds a function that exports a sync result's debug report on a background runner and returns a
 * future for the file. Each call makes its own report object on the worker and gives it a callback
 * that sends the text to the UI thread.
 */
#include "app/subtitles/ui/verify/sync_debug_report_saver.h"

#include "app/subtitles/verify/sync_debug_report.h"

#include <QApplication>
#include <QClipboard>

namespace vlx {

SyncDebugReportSave syncDebugReportSaver(QString appDataFolder, QString versionLabel, BackgroundRunner runner) {
    return [folder = std::move(appDataFolder), version = std::move(versionLabel),
            runner = std::move(runner)](const AudioSyncResult& result) {
        // The clipboard belongs to the UI thread; the worker hands the text back.
        const GuardedPost toUi(qApp);
        // Everything is captured by value, since the worker may run after the caller's result is
        // gone.
        return resultOnRunner<std::optional<QString>>(runner, [folder, version, toUi, result](std::stop_token) {
            const SubtitleSyncDebugReport report(
                folder,
                [toUi](const QString& text) -> Result<void> {
                    // The success returned below says that the text was handed over, not that the
                    // clipboard has already taken it.
                    toUi([text] { QApplication::clipboard()->setText(text); });
                    return {};
                },
                version);
            return report.exportReport(result, result.videoPath);
        });
    };
}

}  // namespace vlx
