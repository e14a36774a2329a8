/*
 * Each function fills a fixed English pattern from the values passed in and keeps nothing between
 * calls.
 */
#include "app/track_record/track_record_screen_texts.h"

namespace vlx {

QString trackRecordSelectedText(qsizetype selected) {
    return QStringLiteral("%1 selected").arg(selected);
}

QString trackRecordShowingText(qsizetype visible, qsizetype total) {
    // The first arg() fills %1 and the second %2, so the order of the calls matters: 3 and 10 give
    // "Showing 3 of 10".
    return QStringLiteral("Showing %1 of %2").arg(visible).arg(total);
}

QString dateFilterLabel(bool from, const std::optional<QDate>& day) {
    if (day) return day->toString(QStringLiteral("yyyy-MM-dd"));
    return from ? QStringLiteral("From") : QStringLiteral("To");
}

QString dateFilterTooltip(bool from, const std::optional<QDate>& day) {
    if (!day) return from ? QStringLiteral("Filter from date") : QStringLiteral("Filter to date");
    return (from ? QStringLiteral("From ") : QStringLiteral("To ")) + day->toString(QStringLiteral("yyyy-MM-dd"));
}

QString groupChevronTooltip(bool expanded) {
    return expanded ? QStringLiteral("Hide the files") : QStringLiteral("Show the files");
}

QString groupToggleMenuText(bool expanded, qsizetype entries) {
    // The count goes in without digit grouping: 1200 gives "Show the 1200 files".
    return expanded ? QStringLiteral("Hide the files") : QStringLiteral("Show the %1 files").arg(entries);
}

}  // namespace vlx
