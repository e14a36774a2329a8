#pragma once

class QString;
class QWidget;

namespace vlx {

struct DashboardSectionContext;

// The "Content timeline" section: when the library's files arrived, by month,
// quarter or year of the chosen date, as stacked bars of files and of bytes,
// with the file-date backfill while a file date is chosen.
QWidget* buildContentTimelineSection(DashboardSectionContext& context);

// A small tile of the timeline's summary row: the label above its value.
QWidget* timelineSummaryTile(const QString& label, const QString& value);

}  // namespace vlx
