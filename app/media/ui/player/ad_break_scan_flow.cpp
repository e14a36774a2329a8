/*
 * Shows a progress notice, runs the ad break detector through the given runner and turns its
 * result into a closing notice. The widget serves only to show notices: it is tested before the
 * scan starts and again when the result arrives, while the scan itself holds just the database and
 * the path.
 */
#include "app/media/ui/player/ad_break_scan_flow.h"

#include "app/media/player/ad_break_detection.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>

namespace vlx {
namespace {

constexpr std::chrono::milliseconds kNoticeTime{5000};

void showScanNotice(QWidget* over, const QString& title, const QString& text, NoticeSeverity severity) {
    QLabel* body = toneLabel(text, 12, TextTone::Secondary, 400, nullptr);
    NoticeHost::of(over)->show(NoticeSpec{title, body, severity, true, true}, kNoticeTime);
}

}  // namespace

void runAdBreakScan(QWidget* over, std::shared_ptr<LibraryDatabase> database, const BackgroundRunner& runner,
                    const QString& path) {
    // With a null or hidden widget the scan is not started at all.
    if (!over || !over->isVisible()) return;
    showScanNotice(over, QStringLiteral("Scanning for ad breaks…"),
                   QStringLiteral("Running blackdetect + silencedetect over the file. Takes ~10 s per minute of video "
                                  "on modern hardware."),
                   NoticeSeverity::Info);
    // The task captures the shared pointer by value, which keeps the database alive while the scan
    // runs.
    QFuture<Result<int>> scan = resultOnRunner<Result<int>>(runner, [database, path](std::stop_token stop) {
        return AdBreakDetector(database).detectAdBreaks(path, stop);
    });
    // The outcome is logged before the visibility test, so a result that a hidden page cannot show
    // is still recorded.
    continueOnThreadOf(over, scan, [view = QPointer<QWidget>(over), path](const Result<int>& found) {
        qInfo().noquote()
            << QStringLiteral("AdBreakScan: %1: %2").arg(path, found ? adBreakResultTitle(*found) : found.error());
        if (!view || !view->isVisible()) return;
        if (!found) {
            showTextNotice(view, QStringLiteral("Could not scan this file for ad breaks"),
                           TextNoticeOptions{found.error(), std::chrono::milliseconds(8000),
                                             QStringLiteral("Check the file still plays, then try again.")});
            return;
        }
        // A scan that worked but found 0 breaks ends as a warning, 1 or more as a success.
        showScanNotice(
            view, adBreakResultTitle(*found),
            QStringLiteral("Shaded bars appear on the player seek surface and a \"Skip\" button shows up when "
                           "the playhead enters a high-confidence segment."),
            *found > 0 ? NoticeSeverity::Success : NoticeSeverity::Warning);
    });
}

}  // namespace vlx
