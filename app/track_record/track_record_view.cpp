/*
 * Turns the entries into what the list shows, without reading the database or changing any stored
 * state. visibleTrackRecordEntries() filters and sorts, buildTrackRecordRows() then folds batches
 * into group rows, and the text functions word the cells, badges and titles. Selection works on
 * the entry ids held by those rows, so an index passed to it must refer to the row list as it is
 * shown. The choice lists at the end pair the values that the filters compare with the words on
 * screen.
 */
#include "app/track_record/track_record_view.h"

#include "app/core/count_text.h"
#include "app/track_record/move_change_types.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace vlx {

using namespace Qt::StringLiterals;

namespace {

// Switches the source or type filter off, and must equal the "All" value in the choice lists.
const QString kAll = u"All"_s;

// `search` must already be in lower case, since only the entry's side is lowered here.
bool passesFilters(const TrackRecordEntry& entry, const TrackRecordFilters& filters, const QString& search) {
    if (filters.source != kAll && entry.source != filters.source) return false;
    // Choosing "subtitle_offset" also lets "subtitle_replace" through, which has no choice of its
    // own.
    if (filters.changeType != kAll && entry.changeType != filters.changeType &&
        !(filters.changeType == u"subtitle_offset" && entry.changeType == u"subtitle_replace")) {
        return false;
    }
    // Any status other than "Active" and "Undone" passes both of these checks.
    if (filters.status == u"Active" && entry.revertedAt) return false;
    if (filters.status == u"Undone" && !entry.revertedAt) return false;
    // The day starts at local midnight, and an entry at exactly 00:00 is kept.
    if (filters.from && entry.changedAt < QDateTime(*filters.from, QTime(0, 0))) return false;
    // The picked day is included whole and the next day's midnight belongs to the next day.
    if (filters.to && entry.changedAt >= QDateTime(filters.to->addDays(1), QTime(0, 0))) return false;
    // One match in either name or in the source folder is enough; the target path is not searched.
    if (!search.isEmpty() && !entry.originalFileName.toLower().contains(search) &&
        !entry.newFileName.toLower().contains(search) && !entry.sourceDirectory.toLower().contains(search)) {
        return false;
    }
    return true;
}

// -1, 0 or 1 as `a`'s key sorts before, with or after `b`'s.
int compareByKey(const TrackRecordEntry& a, const TrackRecordEntry& b, const QString& sortKey) {
    // Needs nothing but `<`, so the same lambda serves both strings and times.
    const auto order = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Folders compare with case, unlike the file names below, so "Zoo" comes before "apple" here.
    if (sortKey == u"directory") return order(a.sourceDirectory, b.sourceDirectory);
    if (sortKey == u"original") return order(a.originalFileName.toLower(), b.originalFileName.toLower());
    if (sortKey == u"new") return order(a.newFileName.toLower(), b.newFileName.toLower());
    if (sortKey == u"source") return order(a.source, b.source);
    if (sortKey == u"type") return order(a.changeType, b.changeType);
    // "date" ends up here, and so does any key not named above.
    return order(a.changedAt, b.changedAt);
}

// The parts of a folder path; an absolute path's first part is "/".
QStringList folderParts(const QString& folder) {
    // Dropping empty parts makes double and trailing slashes harmless: "/a//b/" gives "/", "a",
    // "b".
    QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    if (folder.startsWith(u'/')) parts.prepend(u"/"_s);
    return parts;
}

QString joinFolderParts(QStringList parts) {
    // The root part brings its own slash, so a plain join of "/", "a", "b" would give "//a/b" and
    // not "/a/b".
    if (!parts.isEmpty() && parts.first() == u"/") {
        parts.removeFirst();
        return u"/"_s + parts.join(u'/');
    }
    return parts.join(u'/');
}

QString countText(std::size_t n) {
    return groupDigits(static_cast<qint64>(n));
}

}  // namespace

std::vector<TrackRecordEntry> visibleTrackRecordEntries(const std::vector<TrackRecordEntry>& entries,
                                                        const TrackRecordFilters& filters) {
    // Lowered once here and not again for every entry.
    const QString search = filters.search.toLower();
    std::vector<TrackRecordEntry> visible;
    for (const TrackRecordEntry& entry : entries) {
        if (passesFilters(entry, filters, search)) visible.push_back(entry);
    }
    const auto before = [&filters](const TrackRecordEntry& a, const TrackRecordEntry& b) {
        const int byKey = compareByKey(a, b, filters.sortKey);
        // The id breaks ties, because std::sort promises no order among equal keys.
        return byKey != 0 ? byKey < 0 : a.id < b.id;
    };
    std::sort(visible.begin(), visible.end(), [&](const TrackRecordEntry& a, const TrackRecordEntry& b) {
        // Descending swaps the arguments and does not negate the result: negation would put equal
        // elements before each other, which std::sort forbids. Ties then run from the highest id
        // down.
        return filters.ascending ? before(a, b) : before(b, a);
    });
    return visible;
}

void sortByColumn(TrackRecordFilters& filters, const QString& sortKey) {
    if (filters.sortKey == sortKey) {
        filters.ascending = !filters.ascending;
        return;
    }
    filters.sortKey = sortKey;
    // A newly picked column starts ascending, except the date, which starts with the latest change
    // on top.
    filters.ascending = sortKey != u"date";
}

std::vector<TrackRecordListRow> buildTrackRecordRows(const std::vector<TrackRecordEntry>& visible,
                                                     const QSet<QString>& expandedBatches) {
    // Sizes count visible entries only, so a batch of five with one entry left by the filters
    // shows as a plain row.
    QHash<QString, int> batchSizes;
    for (const TrackRecordEntry& entry : visible) {
        // A missing batch id and an empty one both mean no batch.
        if (!entry.batchId.value_or(QString()).isEmpty()) ++batchSizes[*entry.batchId];
    }
    std::vector<TrackRecordListRow> blocks;
    // Holds positions, because a push_back may move the blocks and leave pointers to them
    // dangling.
    QHash<QString, std::size_t> groupBlock;
    for (const TrackRecordEntry& entry : visible) {
        const QString batch = entry.batchId.value_or(QString());
        if (batch.isEmpty() || batchSizes.value(batch) < 2) {
            blocks.push_back({TrackRecordListRow::Kind::entry, {entry}, {}, false, false});
            continue;
        }
        // The group stands where its first visible member sorted, and later members join it there:
        // a1, x, a2 becomes the group of a1 and a2, then x.
        if (!groupBlock.contains(batch)) {
            groupBlock.insert(batch, blocks.size());
            blocks.push_back({TrackRecordListRow::Kind::group, {}, batch, false, expandedBatches.contains(batch)});
        }
        blocks[groupBlock.value(batch)].entries.push_back(entry);
    }
    std::vector<TrackRecordListRow> rows;
    for (TrackRecordListRow& block : blocks) {
        const bool expandedGroup = block.kind == TrackRecordListRow::Kind::group && block.expanded;
        // The group row keeps its members even when expanded, so it still stands for all their
        // ids.
        rows.push_back(block);
        if (!expandedGroup) continue;
        for (const TrackRecordEntry& member : block.entries) {
            // An expanded group of 3 takes 4 rows, itself and its members; a collapsed one takes
            // 1.
            rows.push_back({TrackRecordListRow::Kind::entry, {member}, {}, true, false});
        }
    }
    return rows;
}

QSet<qint64> rowEntryIds(const TrackRecordListRow& row) {
    QSet<qint64> ids;
    for (const TrackRecordEntry& entry : row.entries) ids.insert(entry.id);
    return ids;
}

// Accepts the ends in either order and clips them to the list: with 5 rows, 7 and 3 give rows 3
// and 4. Without rows `last` is -1 and the loop does not run.
QSet<qint64> rowRangeIds(const std::vector<TrackRecordListRow>& rows, int i, int j) {
    QSet<qint64> ids;
    const int last = static_cast<int>(rows.size()) - 1;
    for (int index = std::max(std::min(i, j), 0); index <= std::min(std::max(i, j), last); ++index) {
        // A group row in the range brings in all its members, even those shown below the range.
        // The set counts an id once when both the group and the member row are covered.
        ids.unite(rowEntryIds(rows[static_cast<std::size_t>(index)]));
    }
    return ids;
}

QString formatTrackRecordTime(const QDateTime& time) {
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

QString newNameCellText(const TrackRecordEntry& entry) {
    // The folder is shown only for a move that kept the file name; in other cases the cell shows
    // the new name.
    if (!isMoveType(entry.changeType) || entry.newFileName != entry.originalFileName || entry.targetPath.isEmpty()) {
        return entry.newFileName;
    }
    const QString folder = QFileInfo(entry.targetPath).path();
    QStringList parts = folderParts(folder);
    // Without the root, the limit of two below counts real folders only.
    if (!parts.isEmpty() && parts.first() == u"/") parts.removeFirst();
    // A target directly under the root, such as "/a.mkv", has no folder left to name and gives "to
    // /".
    if (parts.isEmpty()) return u"to "_s + folder;
    // Keeps at most the last two folders: "/media/tv/Show/a.mkv" gives "to tv/Show".
    return u"to "_s + parts.mid(std::max<qsizetype>(parts.size() - 2, 0)).join(u'/');
}

QString newNameCellTooltip(const TrackRecordEntry& entry) {
    // Unlike the cell, this gives the full target for a move that also changed the name.
    if (isMoveType(entry.changeType) && !entry.targetPath.isEmpty()) return entry.targetPath;
    return entry.newFileName;
}

QString changeTypeBadgeLabel(const QString& changeType) {
    // Every other type reads as it is stored ("rename", "move", "trash", "subtitle_offset").
    static const QHash<QString, QString> labels{
        {u"watchfolder_move"_s, u"watchfolder"_s},   {u"trash_restore"_s, u"restored"_s},
        {u"pipeline_rename"_s, u"pipeline"_s},       {u"pipeline_move"_s, u"pipeline"_s},
        {u"server_match"_s, u"server match"_s},      {u"photo_shrink"_s, u"shrunk"_s},
        {u"photo_convert"_s, u"converted"_s},        {u"subtitle_replace"_s, u"subtitle replaced"_s},
        {u"library_remove"_s, u"removed"_s},         {u"title_override"_s, u"name"_s},
        {u"show_merge"_s, u"merged"_s},
    };
    return labels.value(changeType, changeType);
}

bool changeTypeBadgeIsAccent(const QString& changeType) {
    return changeType == u"move" || changeType == u"watchfolder_move";
}

QString groupTitle(const std::vector<TrackRecordEntry>& group) {
    const QString n = countText(group.size());
    // The empty check is needed because all_of() is true for an empty range, and front() below
    // must have an element.
    const bool oneType = !group.empty() && std::all_of(group.begin(), group.end(), [&](const TrackRecordEntry& e) {
        return e.changeType == group.front().changeType;
    });
    if (!oneType) return n + u" changes"_s;
    const QString& type = group.front().changeType;
    if (type == u"library_remove") {
        // Ignoring is recognised by this exact text in the new name, and one such entry sets the
        // wording for the whole group.
        const bool ignored = std::any_of(group.begin(), group.end(), [](const TrackRecordEntry& e) {
            return e.newFileName == u"Removed and ignored";
        });
        return ignored ? u"Removed and ignored "_s + n + u" items"_s : u"Removed "_s + n + u" items from the library"_s;
    }
    static const QHash<QString, std::pair<QString, QString>> titles{
        {u"trash"_s, {u"Moved "_s, u" files to the trash"_s}},
        {u"trash_restore"_s, {u"Restored "_s, u" files from the trash"_s}},
        {u"rename"_s, {u"Renamed "_s, u" files"_s}},
        {u"pipeline_rename"_s, {u"Renamed "_s, u" files"_s}},
        {u"move"_s, {u"Moved "_s, u" files"_s}},
        {u"pipeline_move"_s, {u"Moved "_s, u" files"_s}},
        {u"watchfolder_move"_s, {u"Moved "_s, u" files"_s}},
        {u"subtitle_offset"_s, {u"Shifted "_s, u" subtitles"_s}},
        {u"subtitle_replace"_s, {u"Replaced "_s, u" subtitles"_s}},
        {u"server_match"_s, {u"Pushed "_s, u" matches"_s}},
        {u"photo_shrink"_s, {u"Shrank "_s, u" photos"_s}},
        {u"photo_convert"_s, {u"Converted "_s, u" photos"_s}},
    };
    const auto title = titles.constFind(type);
    // A type without a title of its own, such as "show_merge", falls back to "5 changes".
    if (title == titles.constEnd()) return n + u" changes"_s;
    return title->first + n + title->second;
}

QString groupFolder(const std::vector<TrackRecordEntry>& group) {
    // Collects distinct folders in order of appearance. The comparison is exact, so two spellings
    // that differ in case both stay.
    QStringList folders;
    for (const TrackRecordEntry& entry : group) {
        if (!folders.contains(entry.sourceDirectory)) folders.append(entry.sourceDirectory);
    }
    if (folders.isEmpty()) return {};
    if (folders.size() == 1) return folders.first();
    QStringList shared = folderParts(folders.first());
    for (qsizetype f = 1; f < folders.size(); ++f) {
        const QStringList other = folderParts(folders[f]);
        qsizetype common = 0;
        // Compares whole parts, so "/tv/Show" and "/tv/Shows" share only "/tv". Case is ignored
        // and the first folder's spelling wins: "/tv/Show/S1" and "/tv/show/S2" give "/tv/Show".
        while (common < shared.size() && common < other.size() &&
               shared[common].compare(other[common], Qt::CaseInsensitive) == 0) {
            ++common;
        }
        shared = shared.mid(0, common);
    }
    // The root alone says nothing about where the files are.
    const bool onlyRoot = shared.size() == 1 && shared.first() == u"/";
    // With no useful common folder, the first entry's folder stands for the group.
    if (shared.isEmpty() || onlyRoot) return folders.first();
    return joinFolderParts(shared);
}

QString groupUndoneText(const std::vector<TrackRecordEntry>& group) {
    const auto undone =
        std::count_if(group.begin(), group.end(), [](const TrackRecordEntry& e) { return e.revertedAt.has_value(); });
    // An empty group also ends here, so "All 0 undone" cannot come up. With 5 entries, 3 undone
    // give "3 of 5 undone" and 5 give "All 5 undone".
    if (undone == 0) return {};
    const QString n = countText(group.size());
    if (static_cast<std::size_t>(undone) == group.size()) return u"All "_s + n + u" undone"_s;
    return countText(static_cast<std::size_t>(undone)) + u" of "_s + n + u" undone"_s;
}

QString trackRecordEmptyText(const std::vector<TrackRecordEntry>& entries, const TrackRecordFilters& filters) {
    const QString noHistory =
        u"No revision history yet. Renames and moves from The Switching Yard (or Corvanta Storage) will appear here."_s;
    const QString noMatch = u"No entries match the current filters. Adjust the filters above to see more entries."_s;
    // A source or type filter decides first, even when there are no entries at all.
    if (filters.source != kAll || filters.changeType != kAll) return noMatch;
    // `entries` is the unfiltered list, so for "All" and "Undone" its being empty is what
    // separates no history from no match.
    if (filters.status != u"Active") return entries.empty() ? noHistory : noMatch;
    const auto undone = std::count_if(entries.begin(), entries.end(),
                                      [](const TrackRecordEntry& e) { return e.revertedAt.has_value(); });
    if (undone == 0) return noHistory;
    if (undone == 1) {
        return u"Nothing left to undo. One change has been undone already — choose \"Undone only\" or \"All\" above "
               u"to see it."_s;
    }
    return u"Nothing left to undo. "_s + countText(static_cast<std::size_t>(undone)) +
           u" changes have been undone already — choose \"Undone only\" or \"All\" above to see them."_s;
}

QSet<qint64> clickSelection(const QSet<qint64>& current, const std::vector<TrackRecordListRow>& rows, int index,
                            std::optional<int> lastClicked, bool shift, bool control) {
    // Shift adds the range to the current selection and wins over control. Without an earlier
    // click it falls through to the cases below.
    if (shift && lastClicked) return QSet<qint64>(current).unite(rowRangeIds(rows, *lastClicked, index));
    // A range of one row, used for its clipping: an index outside the list gives no ids, so a
    // plain click there empties the selection and a control click leaves it alone.
    const QSet<qint64> ids = rowRangeIds(rows, index, index);
    if (control) return toggleIds(current, ids);
    return ids;
}

QSet<qint64> toggleIds(const QSet<qint64>& current, const QSet<qint64>& ids) {
    // Removes the ids only when all of them are selected: from {1, 2}, toggling {2, 3} gives {1,
    // 2, 3}, and toggling again gives {1}.
    if (current.contains(ids)) return QSet<qint64>(current).subtract(ids);
    return QSet<qint64>(current).unite(ids);
}

const std::vector<TrackRecordFilterChoice>& trackRecordStatusChoices() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The first text is compared exactly by passesFilters(), while the second can be
    // reworded freely.
    static const std::vector<TrackRecordFilterChoice> choices{
        {u"Active"_s, u"Not undone yet"_s},
        {u"All"_s, u"All"_s},
        {u"Undone"_s, u"Undone only"_s},
    };
    return choices;
}

const std::vector<TrackRecordFilterChoice>& trackRecordSourceChoices() {
    // The first text must equal the entry's stored source letter for letter, which is why "Regex
    // Rename" stays whole beside the shorter "Regex".
    static const std::vector<TrackRecordFilterChoice> choices{
        {u"All"_s, u"All"_s},
        {u"Switching Yard"_s, u"Switching Yard"_s},
        {u"Corvanta"_s, u"Corvanta"_s},
        {u"Regex Rename"_s, u"Regex"_s},
        {u"Subtitle Manager"_s, u"Subtitle Mgr"_s},
    };
    return choices;
}

const std::vector<TrackRecordFilterChoice>& trackRecordTypeChoices() {
    // Types without a choice here, such as "server_match" and "photo_shrink", show only under
    // "All".
    static const std::vector<TrackRecordFilterChoice> choices{
        {u"All"_s, u"All"_s},
        {u"rename"_s, u"Rename"_s},
        {u"move"_s, u"Move"_s},
        {u"watchfolder_move"_s, u"Watchfolder"_s},
        {u"subtitle_offset"_s, u"Subtitle"_s},
        {u"trash"_s, u"Trash"_s},
        {u"trash_restore"_s, u"Restored"_s},
        {u"library_remove"_s, u"Removed"_s},
        {u"title_override"_s, u"Name"_s},
        {u"show_merge"_s, u"Merged"_s},
        {u"pipeline_rename"_s, u"Pipeline rename"_s},
        {u"pipeline_move"_s, u"Pipeline move"_s},
    };
    return choices;
}

}  // namespace vlx
