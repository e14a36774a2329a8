// The "Audio sync" list of the Subtitle Manager: which library rows become
// items, how they are named, filtered, grouped and folded.
#include "app/subtitles/manager/subtitle_sync_list.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

LibraryEpisode syncEpisode(qint64 id, std::optional<QString> show, std::optional<qint64> season,
                           std::optional<qint64> number, std::optional<QString> subtitle = u"/tv/a.en.srt"_s) {
    LibraryEpisode row;
    row.id = id;
    row.filePath = u"/tv/episode-%1.mkv"_s.arg(id);
    row.fileName = u"episode-%1.mkv"_s.arg(id);
    row.showName = std::move(show);
    row.season = season;
    row.episode = number;
    // The flag follows the path, so passing nullopt gives a row without a subtitle. Tests that
    // need the two to disagree change the fields afterwards.
    row.hasSubtitle = subtitle.has_value();
    row.subtitlePath = std::move(subtitle);
    return row;
}

// The title may be missing but the subtitle is always recorded, so the film tests vary the name
// and not the presence of a file.
LibraryMovie syncMovie(qint64 id, std::optional<QString> title, const QString& subtitle = u"/films/f.srt"_s) {
    LibraryMovie row;
    row.id = id;
    row.filePath = u"/films/film-%1.mkv"_s.arg(id);
    row.fileName = u"film-%1.mkv"_s.arg(id);
    row.title = std::move(title);
    row.hasSubtitle = true;
    row.subtitlePath = subtitle;
    return row;
}

// Turns the list into plain text: a header becomes "label [key]" and an item is its title after
// two spaces. An item title that itself begins with a space therefore shows up with three.
QStringList shownRows(const std::vector<SyncListRow>& rows) {
    QStringList lines;
    for (const SyncListRow& row : rows) {
        // A row without an item is a group header; an item row prints its title and not its group.
        lines << (row.item ? QString(u"  "_s + row.item->title)
                           : QString(row.group.label + u" ["_s + row.group.key + u"]"_s));
    }
    return lines;
}

TEST(SubtitleSyncListTest, OnlyRowsWithARecordedSubtitleFileBecomeItemsEpisodesFirst) {
    LibraryEpisode flaggedWithoutPath = syncEpisode(3, u"Show"_s, 1, 3);
    // Flag set but path empty, and in the next row path set but flag off: either half alone must
    // not make an item.
    flaggedWithoutPath.subtitlePath = u""_s;
    LibraryEpisode pathWithoutFlag = syncEpisode(4, u"Show"_s, 1, 4);
    pathWithoutFlag.hasSubtitle = false;
    const std::vector<SubtitleSyncItem> items =
        subtitleSyncItems({syncEpisode(9, u"Show"_s, 1, 2, u"C:\\TV\\Show\\Show.S01E02.en.srt"_s),
                           syncEpisode(2, std::nullopt, std::nullopt, std::nullopt),
                           syncEpisode(5, u"Show"_s, 1, 5, std::nullopt), flaggedWithoutPath, pathWithoutFlag},
                          {syncMovie(7, u"Harbour"_s, u"/films/Harbour/Harbour.srt"_s), syncMovie(8, std::nullopt)});

    // Seven rows go in and four come out, in the order given: episode 9 stays ahead of episode 2,
    // and the films follow.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].key(), u"episode:9"_s);
    EXPECT_EQ(items[0].title, u"Show S01E02"_s);
    // The file name is cut from a path with backslashes too, whatever system the test runs on.
    EXPECT_EQ(items[0].subtitleFileName, u"Show.S01E02.en.srt"_s);
    // With no show, season or number the title is an empty name, a space and zeros, hence the
    // leading space.
    EXPECT_EQ(items[1].title, u" S00E00"_s);
    EXPECT_EQ(items[2].key(), u"movie:7"_s);
    EXPECT_EQ(items[2].title, u"Harbour"_s);
    EXPECT_EQ(items[2].subtitleFileName, u"Harbour.srt"_s);
    EXPECT_EQ(items[2].videoPath, u"/films/film-7.mkv"_s);
    // A film without a title is listed under its video's file name.
    EXPECT_EQ(items[3].title, u"film-8.mkv"_s);
}

TEST(SubtitleSyncListTest, AMultiEpisodeFileIsNamedByItsRangeAndAVideoThatIsGoneIsNotListed) {
    LibraryEpisode twoEpisodes = syncEpisode(1, u"Harbour Lights"_s, 1, 1);
    // The row itself knows only episode 1; the end of the range can come from nowhere but the file
    // name.
    twoEpisodes.fileName = u"Harbour.Lights.S01E01E02.mkv"_s;
    LibraryEpisode spelledRange = syncEpisode(2, u"Harbour Lights"_s, 1, 3);
    spelledRange.fileName = u"Harbour Lights - S01E03-E05 - Storm.mkv"_s;
    LibraryEpisode renamedAway = syncEpisode(3, u"Harbour Lights"_s, 1, 6);
    // The row keeps its subtitle, so the missing video is the sole reason for it to be left out.
    renamedAway.isMissing = true;
    LibraryMovie filmGone = syncMovie(4, u"Gone"_s);
    filmGone.isMissing = true;

    QStringList titles;
    for (const SubtitleSyncItem& item :
         subtitleSyncItems({twoEpisodes, spelledRange, renamedAway, syncEpisode(5, u"Harbour Lights"_s, 1, 7)},
                           {filmGone, syncMovie(6, u"Here"_s)}))
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{u"Harbour Lights S01E01-E02"_s, u"Harbour Lights S01E03-E05"_s,
                                   u"Harbour Lights S01E07"_s, u"Here"_s}));
}

TEST(SubtitleSyncListTest, GroupsOrderShowsThenSeasonsWithTheSeasonlessLastAndFilmsAtTheEnd) {
    // The rows are given out of order, with one show name padded by spaces, one empty, and seasons
    // 10 and 2, where sorting as text would put 10 first.
    const std::vector<SubtitleSyncItem> items =
        subtitleSyncItems({syncEpisode(1, u"zebra"_s, 2, 1), syncEpisode(2, u"  Apple "_s, std::nullopt, 4),
                           syncEpisode(3, u"Apple"_s, 10, 1), syncEpisode(4, u"Apple"_s, 2, 1),
                           syncEpisode(5, u""_s, 1, 1), syncEpisode(6, u"zebra"_s, 2, 2)},
                          {syncMovie(7, u"Film"_s)});

    // "  Apple " is trimmed for its group key, Apple|-, but its item title keeps the spaces. The
    // empty show name is grouped as "Unknown show" and sorted under that name, between Apple and
    // zebra, while its item title stays nameless.
    EXPECT_EQ(
        shownRows(flattenedSyncList(items, {})),
        (QStringList{u"Apple · Season 02 [Apple|2]"_s, u"  Apple S02E01"_s, u"Apple · Season 10 [Apple|10]"_s,
                     u"  Apple S10E01"_s, u"Apple [Apple|-]"_s, u"    Apple  S00E04"_s,
                     u"Unknown show · Season 01 [Unknown show|1]"_s, u"   S01E01"_s, u"zebra · Season 02 [zebra|2]"_s,
                     u"  zebra S02E01"_s, u"  zebra S02E02"_s, u"Movies [movies]"_s, u"  Film"_s}));
    // The second argument names folded groups by key. Their headers stay and their items go:
    // zebra|2 hides two and Apple|- one, so 13 rows become 10.
    EXPECT_EQ(shownRows(flattenedSyncList(items, {u"zebra|2"_s, u"Apple|-"_s})),
              (QStringList{u"Apple · Season 02 [Apple|2]"_s, u"  Apple S02E01"_s, u"Apple · Season 10 [Apple|10]"_s,
                           u"  Apple S10E01"_s, u"Apple [Apple|-]"_s, u"Unknown show · Season 01 [Unknown show|1]"_s,
                           u"   S01E01"_s, u"zebra · Season 02 [zebra|2]"_s, u"Movies [movies]"_s, u"  Film"_s}));
}

TEST(SubtitleSyncListTest, TheFilterIsTrimmedCaseBlindAndNeverLooksAtTheVideoPath) {
    // The video paths are /tv/episode-1.mkv and the like, a text found in no title or subtitle
    // name, so a filter for it shows whether the path is searched.
    const std::vector<SubtitleSyncItem> items =
        subtitleSyncItems({syncEpisode(1, u"Show"_s, 1, 2, u"/tv/show-one.en.srt"_s),
                           syncEpisode(2, u"Show"_s, 1, 3, u"/tv/Special.EN.srt"_s)},
                          {syncMovie(3, u"Harbour"_s, u"/films/h.srt"_s)});
    // The cases cover a match in the title, one in the subtitle's file name, and a filter of
    // blanks, which is trimmed to nothing and keeps the whole list.
    const struct {
        QString filter;
        QStringList titles;
    } cases[] = {
        {u"  s01e02 "_s, {u"Show S01E02"_s}},
        {u"special.en"_s, {u"Show S01E03"_s}},
        {u"HARBOUR"_s, {u"Harbour"_s}},
        {u"episode-1"_s, {}},  // only in the video's path
        {u"   "_s, {u"Show S01E02"_s, u"Show S01E03"_s, u"Harbour"_s}},
    };
    for (const auto& c : cases) {
        QStringList titles;
        for (const SubtitleSyncItem& item : filteredSyncItems(items, c.filter)) titles << item.title;
        EXPECT_EQ(titles, c.titles) << c.filter.toStdString();
    }
}

}  // namespace
}  // namespace vlx
