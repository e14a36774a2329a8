#pragma once

#include "app/db/tables/media_items.h"
#include "app/yard/yard_list_view.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

namespace vlx {

// What the Yard screen's toolbar counts, over the shown items and the ticked
// ids among them.
struct YardListCounts {
    int shown = 0;
    int selected = 0;
    int approvable = 0;
    int approvableSelected = 0;
    int renamableSelected = 0;
    int renamable = 0;
    bool operator==(const YardListCounts&) const = default;
};
YardListCounts yardListCounts(const std::vector<MediaItem>& shown, const QSet<qint64>& visibleSelection);

// "<label>" or "<label> (<n>)" when n is at least 1.
QString countedCommandLabel(const QString& label, int count);

// The commands of the toolbar and whether each may run now.
struct YardToolbarCommands {
    bool approveSelected = false;
    bool renameSelected = false;
    bool approveAll = false;
    bool clearSelection = false;
    bool clearList = false;
    bool renameFiles = false;
};
YardToolbarCommands yardToolbarCommands(const YardListCounts& counts, bool renaming);

// The hint lines under the toolbar (none, one or two).
QStringList yardApproveHints(const YardListCounts& counts);

// The main button's tooltip.
QString renameFilesTooltip(const YardListCounts& counts, bool renaming);

// The select-all box: its state and its tooltip.
enum class SelectAllState { None, Some, All };
SelectAllState yardSelectAllState(const YardListCounts& counts);
QString selectAllTooltip(const YardListCounts& counts);
// What a click on the box does: clear the selection (true) or select every
// shown item (false).
bool selectAllClickClears(const YardListCounts& counts);

// A click on a column header: the current key flips its direction, another
// key becomes the sort key, ascending. Search and filters stay.
YardListFilter sortedByHeader(YardListFilter filter, const QString& sortKey);

// The text a row shows as its proposed name, with the queue place of a
// waiting item.
QString yardRowProposedText(const MediaItem& item, const QHash<qint64, int>& positions);
// How that text is coloured.
enum class ProposalTone { Success, Muted, Error };
ProposalTone yardRowProposalTone(const StoredYardStatus& status);
bool yardRowProposalItalic(YardStatus status);
// What hovering the proposed name shows: the text, and for a file that is
// not a video its note and the pointer to pipelines under it.
QString yardRowProposalTooltip(const QString& proposedText, const std::optional<QString>& longNote);
// The status label of a row: the status, "Needs Version" for "Ambiguous".
QString yardRowStatusLabel(const StoredYardStatus& status);

// The row under a y position of the list (with its scroll offset), or -1 above
// the first and past the last row; with `clamp` the nearest row instead.
int yardRowIndexAt(double y, double scrollOffset, double rowHeight, int rowCount, bool clamp);
// The ids of the rows from `from` to `to`, either way round, both included.
QSet<qint64> yardRowRange(const std::vector<qint64>& rowIds, int from, int to);

// The list's keys, and whether each acts in the present state; one that does
// not act does nothing and shows nothing.
enum class YardKey { SelectAll, ApproveSelected, RenameAll, ClearSelection, RemoveSelected, ShortcutReference };
bool yardKeyActs(YardKey key, const YardListCounts& counts, bool renaming);

}  // namespace vlx
