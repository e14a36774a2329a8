#pragma once

#include "app/catalog/library_notice_text.h"
#include "app/catalog/roots/root_scan_runs.h"
#include "app/catalog/scan/library_scan_state.h"
#include "app/catalog/scan/library_scanner.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace vlx {

// The texts with which screens report library-root scans. Nothing here
// changes any state.

// The time a running scan still needs, estimated from its pace so far: only
// once the count of its files is final, at least 10 of them are done, some
// are left and time has passed since the start.
std::optional<std::chrono::milliseconds> scanTimeLeft(const RootScanProgress& progress, const QDateTime& now);

// "under a minute", "7 min", "2 h", "2 h 5 min" (whole units, cut towards zero).
QString scanDurationText(std::chrono::milliseconds duration);

// One line for a running scan: "120 found · 80 of 400 · ~3 min left", the
// count of done files only once the total is final and the time left only
// when there is an estimate.
QString scanProgressLine(const RootScanProgress& progress, const QDateTime& now);

// "3 new items found, 2 now missing, 1 back", or "nothing new found".
QString scanCountsText(int found, int missing, int back);

// The notice after one root was scanned; `name` is the root folder's name.
LibraryNoticeText rootScanResultNotice(const QString& name, const RootScanResult& result);

// The notice after several roots were scanned in turn.
LibraryNoticeText scanBatchSummaryNotice(const ScanBatchSummary& summary);

// "just now", "5m ago", "3h ago", "2d ago" (a time in the future is "just now").
QString formatTimeAgo(const QDateTime& time, const QDateTime& now);
// "Last scan: " and the time-ago text; the empty text without a time.
QString lastScanLabel(const std::optional<QDateTime>& time, const QDateTime& now);

}  // namespace vlx
