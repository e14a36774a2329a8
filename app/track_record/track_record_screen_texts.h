#pragma once

// The small texts of the Track Record screen's toolbar and filters that do
// not come from the entries themselves.

#include <QDate>
#include <QString>

#include <optional>

namespace vlx {

// "<n> selected".
QString trackRecordSelectedText(qsizetype selected);
// "Showing <v> of <t>".
QString trackRecordShowingText(qsizetype visible, qsizetype total);

// A date filter's button: "From" / "To" while unset, else the day as
// YYYY-MM-DD; its tooltip "Filter from date" / "Filter to date" while unset,
// else "From <day>" / "To <day>".
QString dateFilterLabel(bool from, const std::optional<QDate>& day);
QString dateFilterTooltip(bool from, const std::optional<QDate>& day);

// The chevron of a batch group and the first item of its menu.
QString groupChevronTooltip(bool expanded);
QString groupToggleMenuText(bool expanded, qsizetype entries);

}  // namespace vlx
