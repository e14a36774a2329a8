/*
 * Turns the Yard's rows, selection and rename flag into what the list screen shows and allows,
 * without touching a database or widget. yardListCounts() walks the shown rows once, and its
 * counts then decide the toolbar commands, hints, tooltips, select-all box and keys, so these
 * agree with one another when given the same counts. The remaining functions work out a single
 * row's texts and tone, the next sort order, and which rows a pointer position or a drag covers.
 */
#include "app/yard/yard_list_frame.h"

#include "app/yard/media_item_status.h"

#include <algorithm>
#include <cmath>

namespace vlx {

YardListCounts yardListCounts(const std::vector<MediaItem>& shown, const QSet<qint64>& visibleSelection) {
    YardListCounts counts;
    counts.shown = static_cast<int>(shown.size());
    // Only shown rows are visited, so an id in the selection without a shown row counts nowhere
    // and `selected` can't exceed `shown`.
    for (const MediaItem& item : shown) {
        const bool approvable = isApprovable(item);
        const bool renamable = isRenamable(item);
        const bool selected = visibleSelection.contains(item.id);
        counts.approvable += approvable ? 1 : 0;
        counts.renamable += renamable ? 1 : 0;
        if (!selected) continue;
        ++counts.selected;
        counts.approvableSelected += approvable ? 1 : 0;
        // Wider than `renamable`: a ticked row that is only approvable counts here too. With two
        // ticked rows, one only approvable and one only renamable, approvableSelected and
        // renamable are 1 each, but renamableSelected is 2.
        counts.renamableSelected += (approvable || renamable) ? 1 : 0;
    }
    return counts;
}

QString countedCommandLabel(const QString& label, int count) {
    return count >= 1 ? QStringLiteral("%1 (%2)").arg(label).arg(count) : label;
}

YardToolbarCommands yardToolbarCommands(const YardListCounts& counts, bool renaming) {
    YardToolbarCommands commands;
    commands.approveSelected = counts.approvableSelected >= 1;
    // A running rename blocks just the two rename commands; approving and clearing stay available.
    commands.renameSelected = counts.renamableSelected >= 1 && !renaming;
    commands.approveAll = counts.approvable >= 1;
    commands.clearSelection = counts.selected >= 1;
    commands.clearList = counts.shown >= 1;
    commands.renameFiles = counts.renamable >= 1 && !renaming;
    return commands;
}

QStringList yardApproveHints(const YardListCounts& counts) {
    QStringList hints;
    if (counts.shown == 0) return hints;
    if (counts.approvableSelected == 0) {
        hints << (counts.selected > 0
                      ? QStringLiteral("Nothing in the selection can be approved: those files are already approved, "
                                       "still need a match, or clash with a file that is already there.")
                      : QStringLiteral("Approve selected needs a selection - tick the files you want to approve."));
    }
    // `approvable` includes the ticked rows, so when it is 0 approvableSelected is 0 as well and
    // this hint follows one of the two above. With approvable rows but none of them ticked, only
    // the first hint shows.
    if (counts.approvable == 0) {
        hints << QStringLiteral(
            "Nothing to approve - every file in the list is already approved, still needs a match, or clashes with "
            "a file that is already there.");
    }
    return hints;
}

QString renameFilesTooltip(const YardListCounts& counts, bool renaming) {
    if (renaming) return QStringLiteral("Renaming in progress…");
    return QStringLiteral("Rename all Ready, Local Ready, and Review items. %1 file(s) will be renamed.")
        .arg(counts.renamable);
}

SelectAllState yardSelectAllState(const YardListCounts& counts) {
    // The empty list is settled first, because 0 selected of 0 shown would otherwise compare equal
    // and read as All. Of 5 shown rows, 0 ticked gives None, 3 gives Some and 5 gives All.
    if (counts.shown == 0 || counts.selected == 0) return SelectAllState::None;
    return counts.selected == counts.shown ? SelectAllState::All : SelectAllState::Some;
}

QString selectAllTooltip(const YardListCounts& counts) {
    if (yardSelectAllState(counts) == SelectAllState::All) return QStringLiteral("Clear the selection");
    return QStringLiteral("Select all %1 item%2 shown (Ctrl+A)")
        .arg(counts.shown)
        .arg(counts.shown == 1 ? QString() : QStringLiteral("s"));
}

bool selectAllClickClears(const YardListCounts& counts) {
    // A partly ticked list is not cleared: with 3 of 5 ticked the click selects the other two, and
    // only the click after that clears.
    return counts.shown > 0 && counts.selected == counts.shown;
}

YardListFilter sortedByHeader(YardListFilter filter, const QString& sortKey) {
    if (filter.sortKey == sortKey) {
        filter.ascending = !filter.ascending;
    } else {
        filter.sortKey = sortKey;
        filter.ascending = true;
    }
    return filter;
}

namespace {

QString textBeforeStatus(const MediaItem& item, const QHash<qint64, int>& positions) {
    // A proposed name wins over the status, so a waiting row that already has one shows the name
    // and not its queue place.
    if (item.newName) return *item.newName;
    // Empty when the item is not in the queue map; the label is then built without a place.
    const auto position = [&]() -> std::optional<int> {
        const auto found = positions.constFind(item.id);
        return found == positions.cend() ? std::nullopt : std::optional<int>(*found);
    };
    const int queued = static_cast<int>(positions.size());
    if (item.status == YardStatus::Processing)
        return queuePositionLabel(QStringLiteral("Processing…"), position(), queued);
    if (item.status == YardStatus::Pending)
        return queuePositionLabel(QStringLiteral("Waiting in queue…"), position(), queued);
    if (item.status == YardStatus::Review) return QStringLiteral("No name proposed — open to review");
    return QStringLiteral("—");
}

}  // namespace

QString yardRowProposedText(const MediaItem& item, const QHash<qint64, int>& positions) {
    // These statuses replace the proposed name even when the row has one; the others fall through
    // to textBeforeStatus().
    switch (item.status.value()) {
        case YardStatus::Ambiguous:
            return QStringLiteral("Select Version →");
        case YardStatus::Conflict:
            // An absent errorLog never equals the batch text, so such a row gets the general
            // wording.
            return item.errorLog == QLatin1String(kBatchClashExplanation)
                       ? QStringLiteral("Another file in this batch wants this name")
                       : QStringLiteral("A file with this name is already there");
        case YardStatus::NoAction:
            return QStringLiteral("Name matches!");
        case YardStatus::Duplicate:
            return QStringLiteral("The same file is already there");
        case YardStatus::VersionConflict:
            return QStringLiteral("Another version is already there");
        case YardStatus::Error:
            return item.errorLog.value_or(QStringLiteral("Error"));
        default:
            return textBeforeStatus(item, positions);
    }
}

ProposalTone yardRowProposalTone(const StoredYardStatus& status) {
    // Tested before the muted check, so these two statuses keep the error tone whatever
    // hasMutedProposal() says of them.
    if (status == YardStatus::Error || status == YardStatus::Conflict) return ProposalTone::Error;
    if (hasMutedProposal(status)) return ProposalTone::Muted;
    return ProposalTone::Success;
}

bool yardRowProposalItalic(YardStatus status) {
    return status == YardStatus::Duplicate || status == YardStatus::VersionConflict || status == YardStatus::Ambiguous;
}

QString yardRowProposalTooltip(const QString& proposedText, const std::optional<QString>& longNote) {
    return longNote ? proposedText + QStringLiteral("\n\n") + *longNote : proposedText;
}

QString yardRowStatusLabel(const StoredYardStatus& status) {
    return status == YardStatus::Ambiguous ? QStringLiteral("Needs Version") : status.text();
}

int yardRowIndexAt(double y, double scrollOffset, double rowHeight, int rowCount, bool clamp) {
    if (rowHeight <= 0) return -1;
    const double position = y + scrollOffset;
    if (position < 0) return clamp && rowCount > 0 ? 0 : -1;
    // With rows 40 high, y 50 and offset 130 give 180 / 40 = 4.5, so row 4. If the list has only 4
    // rows, that is past the end: -1, or row 3 with `clamp`.
    const int row = static_cast<int>(std::floor(position / rowHeight));
    if (row >= rowCount) return clamp ? std::max(rowCount - 1, 0) : -1;
    return row;
}

QSet<qint64> yardRowRange(const std::vector<qint64>& rowIds, int from, int to) {
    QSet<qint64> ids;
    const int count = static_cast<int>(rowIds.size());
    // The two ends have different limits so that a range wholly outside the list comes out empty.
    // With 5 rows, 7 to 2 gives first 2 and last 4, while 6 to 8 gives first 5 and last 4, and -3
    // to -1 gives first 0 and last -1, so neither of these loops runs. An empty list ends the same
    // way, with first 0 and last -1.
    const int first = std::clamp(std::min(from, to), 0, count);
    const int last = std::clamp(std::max(from, to), -1, count - 1);
    for (int row = first; row <= last; ++row) ids.insert(rowIds[static_cast<size_t>(row)]);
    return ids;
}

bool yardKeyActs(YardKey key, const YardListCounts& counts, bool renaming) {
    switch (key) {
        case YardKey::ApproveSelected:
            return counts.approvableSelected > 0;
        case YardKey::RenameAll:
            // Same condition as the renameFiles command in yardToolbarCommands(); the two must
            // change together or key and button will disagree.
            return !renaming && counts.renamable > 0;
        case YardKey::SelectAll:
        case YardKey::ClearSelection:
        case YardKey::RemoveSelected:
        case YardKey::ShortcutReference:
            return true;
    }
    return false;
}

}  // namespace vlx
