/*
 * Turns the figures of library-root scans into the texts that screens show: a progress line with a
 * time estimate, notices for one root or a batch, and labels for past scans. scanProgressLine
 * builds on scanTimeLeft and scanDurationText, and both notices share scanCountsText. The current
 * time comes in as an argument wherever a text depends on it.
 */
#include "app/catalog/roots/scan_progress_text.h"

#include "app/core/counted_noun.h"

#include <QStringList>

#include <cmath>

namespace vlx {

namespace {

// No estimate is made from fewer files than this. Being above zero, it also keeps scanTimeLeft
// from dividing by zero.
constexpr int kFewestDoneForAnEstimate = 10;

}  // namespace

std::optional<std::chrono::milliseconds> scanTimeLeft(const RootScanProgress& progress, const QDateTime& now) {
    if (!progress.total || !progress.totalFinal) return std::nullopt;
    const int total = *progress.total;
    if (progress.processed < kFewestDoneForAnEstimate || progress.processed >= total) return std::nullopt;
    if (!progress.startedAt.isValid() || !now.isValid()) return std::nullopt;
    const qint64 elapsed = progress.startedAt.msecsTo(now);
    // A system clock set back during the scan can make this zero or negative, which gives no
    // usable pace.
    if (elapsed <= 0) return std::nullopt;
    const double perItem = static_cast<double>(elapsed) / progress.processed;
    // 80 of 400 files in 60 s make 750 ms a file; the 320 left then need 240000 ms, which
    // scanDurationText shows as "4 min".
    return std::chrono::milliseconds(std::llround(perItem * (total - progress.processed)));
}

QString scanDurationText(std::chrono::milliseconds duration) {
    const qint64 seconds = duration.count() / 1000;
    if (seconds < 60) return QStringLiteral("under a minute");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min");
    const qint64 hours = minutes / 60;
    // 125 minutes are 2 hours with 5 left over and read "2 h 5 min"; exactly 120 leave no
    // remainder and read "2 h".
    if (minutes == hours * 60) return QString::number(hours) + QStringLiteral(" h");
    return QStringLiteral("%1 h %2 min").arg(hours).arg(minutes - hours * 60);
}

QString scanProgressLine(const RootScanProgress& progress, const QDateTime& now) {
    QStringList parts{QString::number(progress.found) + QStringLiteral(" found")};
    // Until the total is final the line shows the found count alone, since scanTimeLeft gives
    // nothing under the same condition.
    if (progress.total && progress.totalFinal) {
        parts << QStringLiteral("%1 of %2").arg(progress.processed).arg(*progress.total);
    }
    if (const auto left = scanTimeLeft(progress, now)) {
        parts << QLatin1Char('~') + scanDurationText(*left) + QStringLiteral(" left");
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString scanCountsText(int found, int missing, int back) {
    QStringList parts;
    if (found > 0) parts << countedNoun(found, QStringLiteral("new item")) + QStringLiteral(" found");
    if (missing > 0) parts << QString::number(missing) + QStringLiteral(" now missing");
    if (back > 0) parts << QString::number(back) + QStringLiteral(" back");
    // Zero counts are left out, so 3, 0 and 1 read "3 new items found, 1 back"; this text stands
    // in when nothing remains.
    if (parts.isEmpty()) return QStringLiteral("nothing new found");
    return parts.join(QStringLiteral(", "));
}

LibraryNoticeText rootScanResultNotice(const QString& name, const RootScanResult& result) {
    LibraryNoticeText notice;
    switch (result.status) {
        case RootScanStatus::ran:
            notice.level = LibraryNoticeLevel::success;
            notice.title = name + QStringLiteral(": ") + scanCountsText(result.found, result.missing, result.back) +
                           QLatin1Char('.');
            break;
        case RootScanStatus::alreadyRunning:
            notice.level = LibraryNoticeLevel::info;
            notice.title =
                name + QStringLiteral(" is already being scanned. Its count shows on its row when it finishes.");
            break;
        case RootScanStatus::refused:
            notice.level = LibraryNoticeLevel::warning;
            // The result's own detail gives the reason when there is one; the fixed sentence only
            // fills the gap.
            notice.title = name + QStringLiteral(" was not scanned. ") +
                           result.detail.value_or(QStringLiteral("It could not be read."));
            break;
        case RootScanStatus::stopped:
            notice.level = LibraryNoticeLevel::info;
            notice.title = name + QStringLiteral(": the scan stopped. ") +
                           result.detail.value_or(QStringLiteral("It was interrupted."));
            break;
    }
    return notice;
}

LibraryNoticeText scanBatchSummaryNotice(const ScanBatchSummary& summary) {
    LibraryNoticeText notice;
    // Set first, because the level and the duration below depend on whether there is a body.
    notice.body = scanBatchSummaryText(summary);
    if (summary.ran > 0) {
        notice.title = QStringLiteral("Scan complete: ") + scanCountsText(summary.found, summary.missing, summary.back);
        notice.level = notice.body ? LibraryNoticeLevel::info : LibraryNoticeLevel::success;
    } else {
        notice.level = LibraryNoticeLevel::warning;
        // The titles about running scans need that to be the sole reason nothing ran: two roots
        // already running give the plural title, but one more in notScanned gives this general
        // one.
        if (summary.alreadyRunning.isEmpty() || !summary.notScanned.isEmpty() || !summary.stoppedPartWay.isEmpty()) {
            notice.title = QStringLiteral("No library root was scanned");
        } else if (summary.alreadyRunning.size() == 1) {
            notice.title = QStringLiteral("That library root is already being scanned");
        } else {
            notice.title = QStringLiteral("Those library roots are already being scanned");
        }
    }
    // A notice with a body has more to read, so it gets twice the time.
    notice.duration = notice.body ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(5000);
    return notice;
}

QString formatTimeAgo(const QDateTime& time, const QDateTime& now) {
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60) return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QString::number(minutes) + QStringLiteral("m ago");
    const qint64 hours = minutes / 60;
    // 23 hours still read "23h ago"; 24 to 47 hours read "1d ago", as the division drops the rest.
    if (hours > 23) return QString::number(hours / 24) + QStringLiteral("d ago");
    return QString::number(hours) + QStringLiteral("h ago");
}

QString lastScanLabel(const std::optional<QDateTime>& time, const QDateTime& now) {
    if (!time) return {};
    return QStringLiteral("Last scan: ") + formatTimeAgo(*time, now);
}

}  // namespace vlx
