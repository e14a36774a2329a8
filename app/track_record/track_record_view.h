#pragma once

// What the Track Record screen shows, as pure functions of the entries and
// the screen's filters: which entries are visible and in what order, the rows
// with their batch groups, the texts of the cells and the empty list, and the
// selection gestures over the rows. The screen calls these on every rebuild.

#include "app/db/tables/track_record_audit_log.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The screen's filters and sort, as the user set them.
struct TrackRecordFilters {
    QString source = QStringLiteral("All");      // "All" or a source, matched exactly
    QString changeType = QStringLiteral("All");  // "All" or a change type ("subtitle_offset" takes in "subtitle_replace")
    QString status = QStringLiteral("Active");   // "Active", "All" or "Undone"
    std::optional<QDate> from;
    std::optional<QDate> to;  // the whole day is included
    QString search;           // in names and the source folder, ignoring case
    QString sortKey = QStringLiteral("date");  // "directory", "original", "new", "date", "source", "type"
    bool ascending = false;
};

// The entries that pass the filters, in the chosen order.
std::vector<TrackRecordEntry> visibleTrackRecordEntries(const std::vector<TrackRecordEntry>& entries,
                                                        const TrackRecordFilters& filters);

// Tapping a column's label: the same column flips the direction; another
// column sorts newest first for "date" and A to Z for every other.
void sortByColumn(TrackRecordFilters& filters, const QString& sortKey);

// One row of the list: a single entry, or a batch of more than one visible
// entry under its group row (followed by its entries when expanded).
struct TrackRecordListRow {
    enum class Kind { entry, group };
    Kind kind = Kind::entry;
    std::vector<TrackRecordEntry> entries;  // one for an entry row; the batch's visible entries for a group
    QString batchId;                        // a group's batch
    bool inGroup = false;                   // an entry row shown under its expanded group
    bool expanded = false;                  // a group whose entries follow it
};
std::vector<TrackRecordListRow> buildTrackRecordRows(const std::vector<TrackRecordEntry>& visible,
                                                     const QSet<QString>& expandedBatches);
// The entry ids a row stands for (a group's, expanded or not).
QSet<qint64> rowEntryIds(const TrackRecordListRow& row);
// The ids of the rows from index `i` to `j` (either order, both included);
// indexes outside the rows are ignored.
QSet<qint64> rowRangeIds(const std::vector<TrackRecordListRow>& rows, int i, int j);

// Cell texts.
QString formatTrackRecordTime(const QDateTime& time);  // "2024-03-10 09:05"
QString newNameCellText(const TrackRecordEntry& entry);
QString newNameCellTooltip(const TrackRecordEntry& entry);
QString changeTypeBadgeLabel(const QString& changeType);
bool changeTypeBadgeIsAccent(const QString& changeType);  // moves are tinted with the accent colour
QString groupTitle(const std::vector<TrackRecordEntry>& group);
QString groupFolder(const std::vector<TrackRecordEntry>& group);
// "All <n> undone", "<k> of <n> undone", or empty when none is undone.
QString groupUndoneText(const std::vector<TrackRecordEntry>& group);

// The text of an empty list, from the source, type and status filters and all entries.
QString trackRecordEmptyText(const std::vector<TrackRecordEntry>& entries, const TrackRecordFilters& filters);

// A tap on a row: Shift (with a last tapped row) adds the range, Ctrl toggles
// the row's ids, otherwise the row alone. The caller then remembers `index`.
QSet<qint64> clickSelection(const QSet<qint64>& current, const std::vector<TrackRecordListRow>& rows, int index,
                            std::optional<int> lastClicked, bool shift, bool control);
// A group's checkbox, or Ctrl on a group: all of its ids go when all are selected, else all come.
QSet<qint64> toggleIds(const QSet<qint64>& current, const QSet<qint64>& ids);

// The labels of the filter choices, value and label in menu order.
struct TrackRecordFilterChoice {
    QString value;
    QString label;
};
const std::vector<TrackRecordFilterChoice>& trackRecordStatusChoices();
const std::vector<TrackRecordFilterChoice>& trackRecordSourceChoices();
const std::vector<TrackRecordFilterChoice>& trackRecordTypeChoices();

}  // namespace vlx
