// What the Track Record screen shows: filters, order, batch groups, cell
// texts, the empty list and the selection gestures over the rows.
#include "app/track_record/track_record_view.h"
#include "app/track_record/track_record_selection.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The result is in local time. Text that does not fit the pattern gives an invalid QDateTime, not
// an error.
QDateTime at(const QString& text) {
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm"_s);
}

// Builds an active entry whose id shows in its values: id 3 gives "old 3.mkv", "new 3.mkv" and a
// change time of 12:00:03. Higher ids are therefore newer, which the expected date orders rely on.
// The paths are joined here once, so a test that later changes a name or a folder leaves them as
// they were.
TrackRecordEntry entry(qint64 id, const QString& changeType = u"rename"_s, std::optional<QString> batch = {}) {
    TrackRecordEntry e;
    e.id = id;
    e.changeType = changeType;
    e.batchId = std::move(batch);
    e.source = u"Switching Yard"_s;
    e.originalFileName = u"old %1.mkv"_s.arg(id);
    e.newFileName = u"new %1.mkv"_s.arg(id);
    e.sourceDirectory = u"/media/tv"_s;
    e.sourcePath = e.sourceDirectory + u"/"_s + e.originalFileName;
    e.targetPath = e.sourceDirectory + u"/"_s + e.newFileName;
    e.changedAt = at(u"2024-03-10 12:00"_s).addSecs(id);
    return e;
}

// Keeps the order of the entries, so a comparison checks sorting as well as filtering.
std::vector<qint64> entryIdsOf(const std::vector<TrackRecordEntry>& entries) {
    std::vector<qint64> ids;
    for (const TrackRecordEntry& e : entries) ids.push_back(e.id);
    return ids;
}

QSet<qint64> idSet(std::initializer_list<qint64> ids) {
    return QSet<qint64>(ids.begin(), ids.end());
}

TEST(TrackRecordFilters, EachFilterKeepsOnlyTheEntriesItNames) {
    std::vector<TrackRecordEntry> entries;
    for (qint64 id = 1; id <= 8; ++id) entries.push_back(entry(id));
    // Indexes start at 0 and ids at 1, so entries[1] is the entry with id 2, and so on down to
    // entries[7] with id 8.
    entries[1].source = u"Corvanta"_s;
    entries[2].changeType = u"subtitle_offset"_s;
    entries[3].changeType = u"subtitle_replace"_s;
    entries[4].revertedAt = at(u"2024-03-11 08:00"_s);
    entries[5].originalFileName = u"The.Expanse.S01E01.mkv"_s;
    entries[6].sourceDirectory = u"/media/EXPANSE"_s;
    entries[7].targetPath = u"/media/expanse/x.mkv"_s;  // paths are not searched

    struct Case {
        const char* name;
        TrackRecordFilters filters;
        std::vector<qint64> visible;
    };
    // Each case starts from every status and ascending order. The undone entry 5 then stays in
    // unless a case filters it out, and the expected lists read in id order because the default
    // sort key is the date.
    const auto with = [](auto change) {
        TrackRecordFilters f;
        f.status = u"All"_s;
        f.ascending = true;
        change(f);
        return f;
    };
    // The type filter is not a plain comparison: subtitle_offset also lets subtitle_replace
    // through, giving 3 and 4, while subtitle_replace matches itself alone. The search finds
    // "expanse" in the original name of 6 and in the source folder of 7, and "NEW 3" in the new
    // name of 3.
    const std::vector<Case> cases{
        {"everything", with([](TrackRecordFilters&) {}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"source", with([](TrackRecordFilters& f) { f.source = u"Corvanta"_s; }), {2}},
        {"subtitle type takes replacements in",
         with([](TrackRecordFilters& f) { f.changeType = u"subtitle_offset"_s; }),
         {3, 4}},
        {"replacements alone", with([](TrackRecordFilters& f) { f.changeType = u"subtitle_replace"_s; }), {4}},
        {"active", with([](TrackRecordFilters& f) { f.status = u"Active"_s; }), {1, 2, 3, 4, 6, 7, 8}},
        {"undone", with([](TrackRecordFilters& f) { f.status = u"Undone"_s; }), {5}},
        {"search ignores case", with([](TrackRecordFilters& f) { f.search = u"eXpAnSe"_s; }), {6, 7}},
        {"search in new names", with([](TrackRecordFilters& f) { f.search = u"NEW 3"_s; }), {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entryIdsOf(visibleTrackRecordEntries(entries, c.filters)), c.visible) << c.name;
    }
}

TEST(TrackRecordFilters, DatesTakeInTheWholePickedDaysAndNothingPast) {
    struct Case {
        const char* changedAt;
        std::optional<QDate> from;
        std::optional<QDate> to;
        bool visible;
    };
    const QDate day(2024, 3, 10);
    // Both ends are inclusive by calendar day. With the end on 10 March, 23:59 that day is kept
    // and 00:00 on the 11th is not, so comparing against midnight at the start of the end day
    // would lose nearly the whole day. The same date at both ends selects that one day.
    const std::vector<Case> cases{
        {"2024-03-10 23:59", {}, day, true}, {"2024-03-11 00:00", {}, day, false}, {"2024-03-11 00:01", {}, day, false},
        {"2024-03-10 00:00", day, {}, true}, {"2024-03-09 23:59", day, {}, false}, {"2024-03-10 00:00", day, day, true},
    };
    for (const Case& c : cases) {
        TrackRecordEntry e = entry(1);
        e.changedAt = at(QString::fromLatin1(c.changedAt));
        TrackRecordFilters filters;
        filters.from = c.from;
        filters.to = c.to;
        EXPECT_EQ(visibleTrackRecordEntries({e}, filters).size(), c.visible ? 1U : 0U) << c.changedAt;
    }
}

TEST(TrackRecordSort, EachColumnOrdersByItsKeyThenById) {
    TrackRecordEntry zeta = entry(1);
    zeta.sourceDirectory = u"/Zeta"_s;
    zeta.originalFileName = u"Zebra.mkv"_s;
    zeta.source = u"Corvanta"_s;
    TrackRecordEntry alpha = entry(2);
    alpha.sourceDirectory = u"/alpha"_s;
    alpha.originalFileName = u"alpha.mkv"_s;
    alpha.newFileName = u"B.mkv"_s;
    alpha.changeType = u"move"_s;
    // A copy shares every sort key, including the change time that entry(3) would have made one
    // second later.
    TrackRecordEntry twin = alpha;  // same keys as `alpha`, so its id decides
    twin.id = 3;
    twin.changedAt = alpha.changedAt;
    // The input order 3, 1, 2 appears in none of the expected orders, so a sort that does nothing
    // cannot pass.
    const std::vector<TrackRecordEntry> entries{twin, zeta, alpha};

    struct Case {
        const char* sortKey;
        bool ascending;
        std::vector<qint64> order;
    };
    // Descending type shows both rules at once: "rename" sorts above "move", so 1 comes first, and
    // the two moves tie and fall back to their ids in reverse, giving 1, 3, 2. Names compare
    // lower-cased, but directories do not, which is why "/Zeta" precedes "/alpha".
    const std::vector<Case> cases{
        {"directory", true, {1, 2, 3}},  // "Zeta" before "alpha": code-unit order
        {"original", true, {2, 3, 1}},   // "alpha" before "Zebra": lower-cased
        {"original", false, {1, 3, 2}},  // descending reverses the id fallback too
        {"new", true, {2, 3, 1}},       {"source", true, {1, 2, 3}}, {"type", false, {1, 3, 2}},
        {"date", false, {3, 2, 1}},     {"date", true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        TrackRecordFilters filters;
        filters.sortKey = QString::fromLatin1(c.sortKey);
        filters.ascending = c.ascending;
        EXPECT_EQ(entryIdsOf(visibleTrackRecordEntries(entries, filters)), c.order) << c.sortKey << c.ascending;
    }
}

TEST(TrackRecordSort, TappingAColumnFlipsItOrStartsTheNewOneInItsNaturalDirection) {
    TrackRecordFilters filters;
    // Fresh filters are sorted by date, newest first. That is why this first tap on the date flips
    // the order to ascending.
    sortByColumn(filters, u"date"_s);
    EXPECT_EQ(filters.sortKey, u"date"_s);
    EXPECT_TRUE(filters.ascending);
    sortByColumn(filters, u"original"_s);
    EXPECT_EQ(filters.sortKey, u"original"_s);
    EXPECT_TRUE(filters.ascending);
    sortByColumn(filters, u"original"_s);
    EXPECT_FALSE(filters.ascending);
    // Coming back to the date starts newest first again. The ascending order it had before the
    // switch to the name column is not remembered.
    sortByColumn(filters, u"date"_s);
    EXPECT_EQ(filters.sortKey, u"date"_s);
    EXPECT_FALSE(filters.ascending);
}

// Each row as "g:<batch>[+]" for a group (+ when expanded) or "e<id>" / "  e<id>" for an entry (indented in a group).
std::vector<QString> describe(const std::vector<TrackRecordListRow>& rows) {
    std::vector<QString> seen;
    for (const TrackRecordListRow& row : rows) {
        if (row.kind == TrackRecordListRow::Kind::group) {
            QString text = u"g:"_s + row.batchId + (row.expanded ? u"+"_s : QString());
            // The ids of the group's entries follow its mark, so an expanded batch b with entries
            // 3 and 7 reads "g:b+ 3 7".
            for (const TrackRecordEntry& e : row.entries) text += u" "_s + QString::number(e.id);
            seen.push_back(text);
        } else {
            // A row that is not a group is read through its first entry, so it has to hold at
            // least one.
            seen.push_back((row.inGroup ? u"  e"_s : u"e"_s) + QString::number(row.entries.front().id));
        }
    }
    return seen;
}

TEST(TrackRecordRows, BatchesOfMoreThanOneVisibleEntryGroupWhereTheirFirstEntryStands) {
    // Batches a and b have two entries each. Batch c has one, so it stays a plain row, and 6 and 8
    // share an empty batch id, which does not make them a group.
    const std::vector<TrackRecordEntry> entries{
        entry(1, u"rename"_s, u"a"_s), entry(2),
        entry(3, u"rename"_s, u"b"_s), entry(4, u"rename"_s, u"a"_s),
        entry(5, u"rename"_s, u"c"_s), entry(6, u"rename"_s, u""_s),
        entry(7, u"rename"_s, u"b"_s), entry(8, u"rename"_s, u""_s),
    };
    // Group a stands where entry 1 was and draws entry 4 up past 2 and 3; the remaining rows keep
    // their order.
    EXPECT_EQ(describe(buildTrackRecordRows(entries, {})),
              (std::vector<QString>{u"g:a 1 4"_s, u"e2"_s, u"g:b 3 7"_s, u"e5"_s, u"e6"_s, u"e8"_s}));
    // Expanding b adds its entries as indented rows right below the group row, which still lists
    // them itself. Naming c has no effect, because a batch with one entry has no group to open.
    EXPECT_EQ(
        describe(buildTrackRecordRows(entries, {u"b"_s, u"c"_s})),
        (std::vector<QString>{u"g:a 1 4"_s, u"e2"_s, u"g:b+ 3 7"_s, u"  e3"_s, u"  e7"_s, u"e5"_s, u"e6"_s, u"e8"_s}));
}

TEST(TrackRecordRows, TheSearchShrinksAGroupAndDissolvesOneOfASingleEntry) {
    std::vector<TrackRecordEntry> entries{entry(1, u"rename"_s, u"a"_s), entry(2, u"rename"_s, u"a"_s),
                                          entry(3, u"rename"_s, u"a"_s)};
    entries[0].originalFileName = u"pilot.mkv"_s;
    entries[1].originalFileName = u"pilot extended.mkv"_s;
    TrackRecordFilters filters;
    filters.search = u"pilot"_s;
    // Grouping works on what the filters let through, so entry 3, still called "old 3.mkv", is
    // missing from the group. The ids read 2 1 because the default order puts the newest first.
    EXPECT_EQ(describe(buildTrackRecordRows(visibleTrackRecordEntries(entries, filters), {})),
              (std::vector<QString>{u"g:a 2 1"_s}));
    // Just entry 2 matches now. A batch with one visible entry loses its group row, even though
    // two more entries are stored under the same batch id.
    filters.search = u"extended"_s;
    EXPECT_EQ(describe(buildTrackRecordRows(visibleTrackRecordEntries(entries, filters), {})),
              (std::vector<QString>{u"e2"_s}));
}

TEST(TrackRecordCells, TimesAndBadges) {
    EXPECT_EQ(formatTrackRecordTime(at(u"2024-03-10 09:05"_s)), u"2024-03-10 09:05"_s);
    // The time is handed over in UTC and has to come out as local time again. Since it was built
    // from local time, the expected text does not depend on the time zone of the machine.
    EXPECT_EQ(formatTrackRecordTime(at(u"2024-12-01 23:45"_s).toUTC()), u"2024-12-01 23:45"_s);
    const std::vector<std::pair<QString, QString>> badges{
        {u"watchfolder_move"_s, u"watchfolder"_s},
        {u"trash_restore"_s, u"restored"_s},
        {u"pipeline_rename"_s, u"pipeline"_s},
        {u"pipeline_move"_s, u"pipeline"_s},
        {u"server_match"_s, u"server match"_s},
        {u"photo_shrink"_s, u"shrunk"_s},
        {u"photo_convert"_s, u"converted"_s},
        {u"subtitle_replace"_s, u"subtitle replaced"_s},
        {u"library_remove"_s, u"removed"_s},
        {u"title_override"_s, u"name"_s},
        {u"show_merge"_s, u"merged"_s},
        // every other type reads as it is stored
        {u"rename"_s, u"rename"_s},
        {u"subtitle_offset"_s, u"subtitle_offset"_s},
        {u"folder_rename"_s, u"folder_rename"_s},
        {u"transcode-create"_s, u"transcode-create"_s},
        {u"film_to_tv"_s, u"film_to_tv"_s},
    };
    for (const auto& [type, badge] : badges) EXPECT_EQ(changeTypeBadgeLabel(type), badge) << type.toStdString();
    EXPECT_TRUE(changeTypeBadgeIsAccent(u"move"_s));
    EXPECT_TRUE(changeTypeBadgeIsAccent(u"watchfolder_move"_s));
    // The accent does not follow from the word "move" in the type: a pipeline move stays plain,
    // while a watchfolder move is accented.
    EXPECT_FALSE(changeTypeBadgeIsAccent(u"pipeline_move"_s));
    EXPECT_FALSE(changeTypeBadgeIsAccent(u"rename"_s));
}

TEST(TrackRecordCells, AMoveThatKeptTheNameShowsWhereTheFileWent) {
    struct Case {
        const char* type;
        const char* newName;
        const char* target;
        const char* text;
        const char* tooltip;
    };
    // When a move keeps the name, the cell shows at most the last two folders of the target:
    // "/TV/Show/Season 01/a.mkv" becomes "to Show/Season 01", and a file in the root gives "to /".
    // A changed name is shown as it is, though the tooltip still holds the full path. Without a
    // target path, or for a plain rename, both fall back to the new name.
    const std::vector<Case> cases{
        {"move", "a.mkv", "/TV/Show/Season 01/a.mkv", "to Show/Season 01", "/TV/Show/Season 01/a.mkv"},
        {"watchfolder_move", "a.mkv", "/Incoming/a.mkv", "to Incoming", "/Incoming/a.mkv"},
        {"pipeline_move", "a.mkv", "/TV/Show/a.mkv", "to TV/Show", "/TV/Show/a.mkv"},
        {"move", "a.mkv", "/a.mkv", "to /", "/a.mkv"},
        {"move", "b.mkv", "/TV/Show/b.mkv", "b.mkv", "/TV/Show/b.mkv"},
        {"move", "a.mkv", "", "a.mkv", "a.mkv"},
        {"rename", "a.mkv", "/TV/Show/a.mkv", "a.mkv", "a.mkv"},
    };
    for (const Case& c : cases) {
        TrackRecordEntry e = entry(1, QString::fromLatin1(c.type));
        // The original name is a.mkv in each case, so the cases with that same new name are the
        // ones where the name was kept.
        e.originalFileName = u"a.mkv"_s;
        e.newFileName = QString::fromLatin1(c.newName);
        e.targetPath = QString::fromLatin1(c.target);
        EXPECT_EQ(newNameCellText(e), QString::fromLatin1(c.text)) << c.target;
        EXPECT_EQ(newNameCellTooltip(e), QString::fromLatin1(c.tooltip)) << c.target;
    }
}

// Numbers the entries from 1 and puts them in one batch, in the order of the given types.
std::vector<TrackRecordEntry> groupOf(std::initializer_list<const char*> types) {
    std::vector<TrackRecordEntry> group;
    qint64 id = 0;
    for (const char* type : types) group.push_back(entry(++id, QString::fromLatin1(type), u"b"_s));
    return group;
}

TEST(TrackRecordGroups, TitlesSayWhatTheBatchDid) {
    // The wording needs one type across the whole group. A mixture such as rename, move, rename
    // falls back to "3 changes", and so does show_merge, which has no wording of its own here. The
    // pipeline and watchfolder types read like the plain ones.
    const std::vector<std::pair<std::vector<TrackRecordEntry>, QString>> cases{
        {groupOf({"rename", "rename", "rename", "rename", "rename"}), u"Renamed 5 files"_s},
        {groupOf({"pipeline_rename", "pipeline_rename"}), u"Renamed 2 files"_s},
        {groupOf({"watchfolder_move", "watchfolder_move"}), u"Moved 2 files"_s},
        {groupOf({"trash", "trash"}), u"Moved 2 files to the trash"_s},
        {groupOf({"trash_restore", "trash_restore"}), u"Restored 2 files from the trash"_s},
        {groupOf({"subtitle_offset", "subtitle_offset"}), u"Shifted 2 subtitles"_s},
        {groupOf({"subtitle_replace", "subtitle_replace"}), u"Replaced 2 subtitles"_s},
        {groupOf({"server_match", "server_match"}), u"Pushed 2 matches"_s},
        {groupOf({"photo_shrink", "photo_shrink"}), u"Shrank 2 photos"_s},
        {groupOf({"photo_convert", "photo_convert"}), u"Converted 2 photos"_s},
        {groupOf({"show_merge", "show_merge"}), u"2 changes"_s},
        {groupOf({"rename", "move", "rename"}), u"3 changes"_s},
        {groupOf({"library_remove", "library_remove"}), u"Removed 2 items from the library"_s},
    };
    for (const auto& [group, title] : cases) EXPECT_EQ(groupTitle(group), title);

    std::vector<TrackRecordEntry> removed;
    // A count above 999 is needed to show the thousands separator.
    for (qint64 id = 1; id <= 1200; ++id) removed.push_back(entry(id, u"library_remove"_s, u"r"_s));
    EXPECT_EQ(groupTitle(removed), u"Removed 1,200 items from the library"_s);
    // One entry carrying this text as its new name changes the title for the whole group. It is
    // the eighth of 1,200, so looking at the first entry alone would miss it.
    removed[7].newFileName = u"Removed and ignored"_s;
    EXPECT_EQ(groupTitle(removed), u"Removed and ignored 1,200 items"_s);
}

TEST(TrackRecordGroups, TheFolderIsTheSharedLeadingPartOfTheirFolders) {
    struct Case {
        std::vector<QString> folders;
        QString shown;
    };
    // Case is ignored when folders are compared, and the spelling comes from the first one: with
    // "/tv/show" in the group the result is still "/TV/Show". When no folder name is shared, the
    // first folder is shown whole; the leading slash that "/TV/Show" and "/Movies/Film" have in
    // common does not count as a match.
    const std::vector<Case> cases{
        {{u"/TV/Show/Season 01"_s, u"/TV/Show/Season 01"_s}, u"/TV/Show/Season 01"_s},
        {{u"/TV/Show/Season 01"_s, u"/TV/Show/Season 02"_s, u"/tv/show"_s}, u"/TV/Show"_s},
        {{u"/TV/Show"_s, u"/Movies/Film"_s}, u"/TV/Show"_s},
        {{u"media/a"_s, u"media/b"_s}, u"media"_s},
        {{u"media/a"_s, u"other/b"_s}, u"media/a"_s},
    };
    for (const Case& c : cases) {
        std::vector<TrackRecordEntry> group;
        for (const QString& folder : c.folders) {
            group.push_back(entry(static_cast<qint64>(group.size()) + 1));
            group.back().sourceDirectory = folder;
        }
        EXPECT_EQ(groupFolder(group), c.shown) << c.folders.back().toStdString();
    }
}

// The text has three forms: empty when nothing in the group is undone, "1 of 3 undone" for a part,
// and "All 3 undone" once the last entry is reverted too.
TEST(TrackRecordGroups, UndoneTextCountsTheUndoneEntries) {
    std::vector<TrackRecordEntry> group = groupOf({"rename", "rename", "rename"});
    EXPECT_EQ(groupUndoneText(group), QString());
    group[1].revertedAt = at(u"2024-03-11 08:00"_s);
    EXPECT_EQ(groupUndoneText(group), u"1 of 3 undone"_s);
    group[0].revertedAt = group[2].revertedAt = group[1].revertedAt;
    EXPECT_EQ(groupUndoneText(group), u"All 3 undone"_s);
}

TEST(TrackRecordEmptyList, TheTextFollowsTheSourceTypeAndStatusFilters) {
    const QString noHistory =
        u"No revision history yet. Renames and moves from The Switching Yard (or Corvanta Storage) will appear here."_s;
    const QString noMatch = u"No entries match the current filters. Adjust the filters above to see more entries."_s;
    std::vector<TrackRecordEntry> oneUndone{entry(1)};
    oneUndone[0].revertedAt = at(u"2024-03-11 08:00"_s);
    std::vector<TrackRecordEntry> twoUndone{oneUndone[0], oneUndone[0]};
    twoUndone[1].id = 2;

    TrackRecordFilters active;
    TrackRecordFilters undone;
    undone.status = u"Undone"_s;
    TrackRecordFilters bySource;
    bySource.source = u"Corvanta"_s;
    TrackRecordFilters byDate;
    // This date lies after the entries' changes in 2024, so the filter would hide them. The text
    // is still expected to ignore it.
    byDate.from = QDate(2030, 1, 1);
    struct Case {
        const std::vector<TrackRecordEntry>* entries;
        const TrackRecordFilters* filters;
        QString text;
    };
    // The cases store addresses, so even the empty list needs a name and has to outlive the table.
    const std::vector<TrackRecordEntry> none;
    const std::vector<TrackRecordEntry> oneActive{entry(1)};
    // The function gets the full entry list, not the visible one. A source filter gives the
    // no-match text even with nothing stored, whereas the Undone status does so just when entries
    // exist. The hint about undone changes belongs to the default status, and its wording switches
    // between one change and several ("see it", "see them").
    const std::vector<Case> cases{
        {&none, &active, noHistory},
        {&oneActive, &byDate, noHistory},  // dates and search are not looked at
        {&oneUndone, &active,
         u"Nothing left to undo. One change has been undone already — choose \"Undone only\" or \"All\" above to "
         u"see it."_s},
        {&twoUndone, &active,
         u"Nothing left to undo. 2 changes have been undone already — choose \"Undone only\" or \"All\" above to "
         u"see them."_s},
        {&none, &undone, noHistory},
        {&oneActive, &undone, noMatch},
        {&none, &bySource, noMatch},
    };
    for (const Case& c : cases) EXPECT_EQ(trackRecordEmptyText(*c.entries, *c.filters), c.text);
}

TEST(TrackRecordFilterChoices, MenusListValuesWithTheirLabels) {
    // Joins each choice as value=label, so one comparison covers the stored value, the text shown
    // and the order of the menu.
    const auto labels = [](const std::vector<TrackRecordFilterChoice>& choices) {
        QStringList text;
        for (const TrackRecordFilterChoice& c : choices) text.append(c.value + u"="_s + c.label);
        return text.join(u", "_s);
    };
    EXPECT_EQ(labels(trackRecordStatusChoices()), u"Active=Not undone yet, All=All, Undone=Undone only"_s);
    EXPECT_EQ(labels(trackRecordSourceChoices()),
              u"All=All, Switching Yard=Switching Yard, Corvanta=Corvanta, Regex Rename=Regex, "
              u"Subtitle Manager=Subtitle Mgr"_s);
    // The subtitle_replace type has no choice of its own. Those entries are reached through
    // Subtitle, whose subtitle_offset filter lets them in as well.
    EXPECT_EQ(labels(trackRecordTypeChoices()),
              u"All=All, rename=Rename, move=Move, watchfolder_move=Watchfolder, subtitle_offset=Subtitle, "
              u"trash=Trash, trash_restore=Restored, library_remove=Removed, title_override=Name, "
              u"show_merge=Merged, pipeline_rename=Pipeline rename, pipeline_move=Pipeline move"_s);
}

// Rows: e1, group g (ids 2, 3, collapsed), e4, e5, e6.
std::vector<TrackRecordListRow> selectionRows() {
    // Row indexes and ids part ways after the group: index 1 is the group with ids 2 and 3, index
    // 2 is entry 4 and index 4 is entry 6. The gesture tests pass indexes in and get ids back.
    return buildTrackRecordRows(
        {entry(1), entry(2, u"rename"_s, u"g"_s), entry(3, u"rename"_s, u"g"_s), entry(4), entry(5), entry(6)}, {});
}

TEST(TrackRecordSelectionGestures, ClicksFollowTheDesktopRules) {
    const std::vector<TrackRecordListRow> rows = selectionRows();
    struct Case {
        const char* name;
        QSet<qint64> current;
        int index;
        std::optional<int> lastClicked;
        bool shift;
        bool control;
        QSet<qint64> selected;
    };
    // Shift adds the rows between the last clicked one and this one, both included, to what is
    // already selected: rows 0 to 3 give ids 1 to 5, and 6 stays. It needs a last clicked row;
    // without one the click selects its row alone. Ctrl treats a group as a unit, dropping it when
    // all its entries are selected and completing it otherwise.
    const std::vector<Case> cases{
        {"plain click takes the row alone", idSet({1, 5}), 2, 0, false, false, idSet({4})},
        {"plain click on a group takes its entries", idSet({5}), 1, {}, false, false, idSet({2, 3})},
        {"shift adds the range", idSet({6}), 3, 0, true, false, idSet({1, 2, 3, 4, 5, 6})},
        {"shift upwards", {}, 0, 2, true, false, idSet({1, 2, 3, 4})},
        {"shift wins over ctrl", idSet({1}), 3, 2, true, true, idSet({1, 4, 5})},
        {"shift without a last row is a plain click", idSet({1}), 3, {}, true, false, idSet({5})},
        {"ctrl adds", idSet({1}), 3, 0, false, true, idSet({1, 5})},
        {"ctrl removes", idSet({1, 5}), 3, 0, false, true, idSet({1})},
        {"ctrl on a fully selected group drops it", idSet({2, 3, 4}), 1, {}, false, true, idSet({4})},
        {"ctrl on a partly selected group completes it", idSet({3}), 1, {}, false, true, idSet({2, 3})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clickSelection(c.current, rows, c.index, c.lastClicked, c.shift, c.control), c.selected) << c.name;
    }
}

TEST(TrackRecordSelectionGestures, RangesAndTogglesCoverWholeGroups) {
    const std::vector<TrackRecordListRow> rows = selectionRows();
    // The two ends may come in either order, and a collapsed group within the range contributes
    // each of its entries.
    EXPECT_EQ(rowRangeIds(rows, 3, 0), idSet({1, 2, 3, 4, 5}));
    EXPECT_EQ(rowRangeIds(rows, -3, 1), idSet({1, 2, 3}));
    EXPECT_EQ(rowRangeIds(rows, 4, 99), idSet({6}));
    // Ends outside the list are cut to it, so 4 to 99 gives the last row. A range wholly past the
    // end must come out empty; pulling both ends back to the last row would wrongly select entry
    // 6.
    EXPECT_EQ(rowRangeIds(rows, 7, 9), QSet<qint64>());
    EXPECT_EQ(rowEntryIds(rows[1]), idSet({2, 3}));

    EXPECT_EQ(toggleIds(idSet({1}), idSet({2, 3})), idSet({1, 2, 3}));
    // The ids are switched together, not one by one. Because 3 is missing, it is added and 2
    // stays; flipping each id separately would give 1 and 3.
    EXPECT_EQ(toggleIds(idSet({1, 2}), idSet({2, 3})), idSet({1, 2, 3}));
    EXPECT_EQ(toggleIds(idSet({1, 2, 3}), idSet({2, 3})), idSet({1}));
    EXPECT_EQ(toggleIds(idSet({1, 2, 3}), idSet({3})), idSet({1, 2}));
}

TEST(TrackRecordSelectionState, SaysChangedOnlyWhenTheSetDiffers) {
    TrackRecordSelection selection;
    // The spy has to be connected before the first replace, as it records only signals sent after
    // that.
    QSignalSpy changed(&selection, &TrackRecordSelection::changed);
    selection.replace(idSet({1, 2}));
    // The same ids in another order make an equal set, so no signal follows.
    selection.replace(idSet({2, 1}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(selection.ids(), idSet({1, 2}));
    selection.clear();
    selection.clear();
    // The count is a running total: one signal from the first replace and one from the first
    // clear. Clearing an already empty selection adds none.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(selection.isEmpty());
}

}  // namespace
}  // namespace vlx
