#pragma once

#include "app/db/streams/library_providers.h"
#include "app/views/dashboard/dashboard_figures.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The missing rows among the view's episode and film rows: how many still
// need review, how many are scheduled for removal and when the first goes.
MissingRowsSummary missingFilesSummaryOf(const DashboardFigures& figures);

// When scheduled rows come out: "once the grace window ends" without a time,
// "on the next scan" within a day (or already due), "tomorrow", "in <d> days"
// up to 14 days, else "on <day>/<month>/<year>".
QString removalWhenText(const std::optional<QDateTime>& removalAt, const QDateTime& now);

// What the missing-files box says; no box while nothing is missing.
struct MissingFilesNoticeText {
    QString title;
    QString explanation;
    bool offersSmartPurge = false;
};
std::optional<MissingFilesNoticeText> missingFilesNoticeText(const MissingRowsSummary& summary, const QDateTime& now);

// The notice after a Smart Purge started from the dashboard.
struct SmartPurgeNoticeText {
    QString title;
    QString text;
    bool clean = false;  // a success; otherwise a warning
};
SmartPurgeNoticeText smartPurgeNoticeText(int repointed, int needsReview, int flaggedMissing,
                                          const std::optional<QString>& skippedNote);

}  // namespace vlx
