/*
 * Checks how library rows become the lines of a video picker. The small builders make episodes,
 * films and home media. collect() passes them to collectPickerItems(), which filters and labels
 * them against a LibraryPickerState, and buildPickerRows() then sorts the items into groups and
 * seasons. The state carries the query, collapsed groups, selection and known folder names from
 * one call to the next, so the order of calls matters: a selected key resolves only after a
 * collect() has listed its item.
 */
#include "app/browse/video_picker/library_picker.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vlx::LibraryEpisode;
using vlx::LibraryMediaItem;
using vlx::LibraryMovie;
using vlx::LibraryPickerItem;
using vlx::LibraryPickerRow;
using vlx::LibraryPickerState;
using Shape = vlx::LibraryPickerRow::Shape;

// Show, season, number and title may each be empty, as for a file whose name could not be read.
// The file name is the part after the last slash; without a slash the search gives -1 and the
// whole path is used.
LibraryEpisode episode(qint64 id, const QString& path, std::optional<QString> show, std::optional<qint64> season,
                       std::optional<qint64> number, std::optional<QString> title = {}) {
    LibraryEpisode row;
    row.id = id;
    row.filePath = path;
    row.fileName = path.mid(path.lastIndexOf(u'/') + 1);
    row.showName = std::move(show);
    row.season = season;
    row.episode = number;
    row.episodeTitle = std::move(title);
    return row;
}

LibraryMovie movie(qint64 id, const QString& path, std::optional<QString> title) {
    LibraryMovie row;
    row.id = id;
    row.filePath = path;
    row.fileName = path.mid(path.lastIndexOf(u'/') + 1);
    row.title = std::move(title);
    return row;
}

// The type is stored as text and decides whether the item is listed at all: "HomeVideo" is,
// "Image" is not.
LibraryMediaItem homeMedia(qint64 id, const QString& path, const QString& type, std::optional<QString> title = {}) {
    LibraryMediaItem row;
    row.id = id;
    row.filePath = path;
    row.fileName = path.mid(path.lastIndexOf(u'/') + 1);
    row.mediaType = type;
    row.title = std::move(title);
    return row;
}

// Runs the collection and adds any show folders it hands on to handedFolders, or drops them when
// that is null. Home media come last here, but before the callback in collectPickerItems(). The
// state is taken by reference because the call updates it.
std::vector<LibraryPickerItem> collect(LibraryPickerState& state, const std::vector<LibraryEpisode>& episodes,
                                       const std::vector<LibraryMovie>& movies = {},
                                       QStringList* handedFolders = nullptr,
                                       const std::vector<LibraryMediaItem>& media = {}) {
    return vlx::collectPickerItems(state, episodes, movies, media, [&](const QStringList& folders) {
        if (handedFolders != nullptr) handedFolders->append(folders);
    });
}

// A row as a line of text: "G Show [2]", "S Show#season1 Season 1 [2]", "I episode:3 S01E01".
QStringList describe(const std::vector<LibraryPickerRow>& rows) {
    QStringList lines;
    for (const LibraryPickerRow& row : rows) {
        switch (row.shape) {
            case Shape::groupHeader:
                // The number in brackets counts the keys the header stands for, not the lines
                // below it, so a collapsed group still shows its full size.
                lines.append(QStringLiteral("G %1 [%2]").arg(row.text).arg(row.keys.size()));
                break;
            case Shape::seasonHeader:
                lines.append(QStringLiteral("S %1 %2 [%3]").arg(row.seasonKey, row.text).arg(row.keys.size()));
                break;
            case Shape::item:
                lines.append(QStringLiteral("I %1 %2").arg(row.item.key(), row.item.label));
                break;
        }
    }
    return lines;
}

// Home videos are listed by title, else file name; photos and missing home
// videos are not.
TEST(VideoPickerItems, LabelsEpisodesByCodeAndTitleAndFilmsAndHomeVideosByTitle) {
    LibraryPickerState state;
    // Of the right type but missing, so that its absence from the result can only come from
    // isMissing.
    LibraryMediaItem gone = homeMedia(13, QStringLiteral("/home/gone.mp4"), QStringLiteral("HomeVideo"));
    gone.isMissing = true;
    const std::vector<LibraryMediaItem> media{
        homeMedia(11, QStringLiteral("/home/beach.mp4"), QStringLiteral("HomeVideo"), QStringLiteral(" Beach day ")),
        homeMedia(12, QStringLiteral("/home/party.mp4"), QStringLiteral("HomeVideo")),
        homeMedia(14, QStringLiteral("/home/photo.jpg"), QStringLiteral("Image")), gone};
    // Without a season and an episode number there is no code to show, so the label falls back to
    // the file name.
    LibraryEpisode noNumbers = episode(4, QStringLiteral("/tv/Show/extras/Making Of.MKV"), QStringLiteral("Show"),
                                       std::nullopt, std::nullopt);
    noNumbers.fileName = QStringLiteral("making of.mkv");  // the stored name differs only in case
    // Items come back in the order given, episodes before films before home videos; sorting is
    // left to buildPickerRows(). Spaces around show names and titles are trimmed, and a title of
    // spaces counts as none, so episode 3 shows its code without a separator.
    const std::vector<LibraryPickerItem> items =
        collect(state,
                {episode(1, QStringLiteral("/tv/Show/Season 3/a.mkv"), QStringLiteral("  Show "), 3, 112),
                 episode(2, QStringLiteral("/tv/Show/Season 1/b.mkv"), QStringLiteral("Show"), 1, 2,
                         QStringLiteral("  Pilot ")),
                 episode(3, QStringLiteral("/tv/Show/Season 1/c.mkv"), QStringLiteral("Show"), 1, 3,
                         QStringLiteral("   ")),
                 noNumbers},
                {movie(7, QStringLiteral("/films/Heat (1995).mkv"), QStringLiteral(" Heat ")),
                 movie(8, QStringLiteral("/films/untitled.mkv"), std::nullopt)},
                nullptr, media);
    QStringList labels;
    for (const LibraryPickerItem& item : items) labels.append(item.key() + u'=' + item.group + u'|' + item.label);
    EXPECT_EQ(labels, (QStringList{
                          QStringLiteral("episode:1=Show|S03E112"),
                          QStringLiteral("episode:2=Show|S01E02 · Pilot"),
                          QStringLiteral("episode:3=Show|S01E03"),
                          QStringLiteral("episode:4=Show|making of.mkv"),
                          QStringLiteral("movie:7=Movies|Heat"),
                          QStringLiteral("movie:8=Movies|untitled.mkv"),
                          QStringLiteral("home:11=Home videos|Beach day"),
                          QStringLiteral("home:12=Home videos|party.mp4"),
                      }));
    // Four episodes, two films and two home videos. The photo and the missing video are not
    // indexed either.
    EXPECT_EQ(state.itemIndex.size(), 8);
}

TEST(VideoPickerItems, LeavesOutMissingUnreadableAndSubtitledVideosAndCountsTheUnreadable) {
    LibraryEpisode missing = episode(1, QStringLiteral("/tv/S/Season 1/a.mkv"), QStringLiteral("S"), 1, 1);
    missing.isMissing = true;
    LibraryEpisode corrupt = episode(2, QStringLiteral("/tv/S/Season 1/b.mkv"), QStringLiteral("S"), 1, 2);
    corrupt.integrityStatus = QStringLiteral("Corrupt");
    LibraryEpisode checked = episode(3, QStringLiteral("/tv/S/Season 1/c.mkv"), QStringLiteral("S"), 1, 3);
    checked.integrityStatus = QStringLiteral("OK");
    LibraryEpisode subtitled = episode(4, QStringLiteral("/tv/S/Season 1/d.mkv"), QStringLiteral("S"), 1, 4);
    subtitled.subtitlePath = QStringLiteral("/tv/S/Season 1/d.en.srt");
    // Copied after the status was set, so it is both corrupt and missing. It needs its own id,
    // since keys are made from ids.
    LibraryEpisode missingAndCorrupt = corrupt;
    missingAndCorrupt.id = 5;
    missingAndCorrupt.isMissing = true;
    LibraryMovie brokenFilm = movie(9, QStringLiteral("/films/x.mkv"), QStringLiteral("X"));
    brokenFilm.integrityStatus = QStringLiteral("Unreadable");
    // The vector holds copies, so the flags above have to be set before this line.
    const std::vector<LibraryEpisode> episodes{missing, corrupt, checked, subtitled, missingAndCorrupt};

    LibraryPickerState state;
    QStringList keys;
    for (const LibraryPickerItem& item : collect(state, episodes, {brokenFilm})) keys.append(item.key());
    // An integrity status of "OK" does not keep a file out, and a subtitled file stays in until
    // the option below is switched on.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("episode:3"), QStringLiteral("episode:4")}));

    state.hideSubtitled = true;
    keys.clear();
    for (const LibraryPickerItem& item : collect(state, episodes, {brokenFilm})) keys.append(item.key());
    EXPECT_EQ(keys, QStringList{QStringLiteral("episode:3")});

    // Missing rows are not counted: they are not listed for another reason.
    EXPECT_EQ(vlx::countUnreadableLibraryFiles(episodes, {brokenFilm}), 2);
    // The note has a singular and a plural form, groups the digits of large numbers, and is empty
    // when nothing was left out.
    EXPECT_EQ(vlx::unreadableFilesNote(1),
              QStringLiteral("1 file is not listed because it will not open. Cleanup → Unreadable files has the reason."));
    EXPECT_EQ(vlx::unreadableFilesNote(1200), QStringLiteral("1,200 files are not listed because they will not open. "
                                                             "Cleanup → Unreadable files has the reason."));
    EXPECT_EQ(vlx::unreadableFilesNote(0), QString());
}

// A show name that is empty or only spaces gives way to the folder above the season folder. Both
// seasons therefore land in "the office". The loose download has no such folder, so it goes to
// "Ungrouped" and nothing is handed on for it.
TEST(VideoPickerItems, GroupsNamelessEpisodesByShowFolderAndHandsNewFoldersOnOnce) {
    LibraryPickerState state;
    QStringList handed;
    const std::vector<LibraryEpisode> episodes{
        episode(1, QStringLiteral("/tv/the office/Season 1/a.mkv"), std::nullopt, 1, 1),
        episode(2, QStringLiteral("/tv/the office/Season 2/b.mkv"), QStringLiteral(" "), 2, 1),
        episode(3, QStringLiteral("/downloads/loose.mkv"), std::nullopt, std::nullopt, std::nullopt),
    };
    std::vector<LibraryPickerItem> items = collect(state, episodes, {}, &handed);
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].group, QStringLiteral("the office"));
    EXPECT_EQ(items[1].group, QStringLiteral("the office"));
    EXPECT_EQ(items[2].group, QStringLiteral("Ungrouped"));
    // Two episodes share the folder, yet it is handed on a single time.
    EXPECT_EQ(handed, QStringList{QStringLiteral("/tv/the office")});
    // Folders wait in newFolders only until they have been handed on.
    EXPECT_TRUE(state.newFolders.isEmpty());

    // The name found on disk replaces the path's; the folder is not handed on again.
    state.folderNames.insert(QStringLiteral("/tv/the office"), QStringLiteral("The Office"));
    items = collect(state, episodes, {}, &handed);
    EXPECT_EQ(items[0].group, QStringLiteral("The Office"));
    // The list still holds the entry from the first call, so a size of 1 means the second call
    // added nothing.
    EXPECT_EQ(handed.size(), 1);
}

TEST(VideoPickerItems, SearchMatchesGroupLabelAndFileNameIgnoringCase) {
    LibraryPickerState state;
    const std::vector<LibraryEpisode> episodes{
        episode(1, QStringLiteral("/tv/A/Season 1/a.1080p.mkv"), QStringLiteral("Andor"), 1, 1, QStringLiteral("One")),
        episode(2, QStringLiteral("/tv/B/Season 1/b.mkv"), QStringLiteral("Bluey"), 1, 5, QStringLiteral("Hospital")),
    };
    const std::vector<LibraryMovie> movies{movie(3, QStringLiteral("/films/andor-doc.mkv"), QStringLiteral("Doc")),
                                           movie(4, QStringLiteral("/films/other.mkv"), QStringLiteral("Bluey Film"))};
    // Runs each query on the same state, so a new query must fully replace the one before it.
    // Items are collected afresh because the filter is applied while collecting.
    const auto keysFor = [&](const QString& query) {
        state.setQuery(query);
        QStringList keys;
        for (const LibraryPickerItem& item : collect(state, episodes, movies)) keys.append(item.key());
        return keys;
    };
    // The query is trimmed and its case ignored. The episode is found by its show name, the film
    // by its file name, as its title is just "Doc".
    EXPECT_EQ(keysFor(QStringLiteral("  ANDOR ")), (QStringList{QStringLiteral("episode:1"), QStringLiteral("movie:3")}));
    EXPECT_EQ(keysFor(QStringLiteral("hospital")), QStringList{QStringLiteral("episode:2")});
    EXPECT_EQ(keysFor(QStringLiteral("1080p")), QStringList{QStringLiteral("episode:1")});
    // A film's group is not part of its search text.
    EXPECT_EQ(keysFor(QStringLiteral("movies")), QStringList{});
    // Here the episode matches by its group and the film by its title.
    EXPECT_EQ(keysFor(QStringLiteral("bluey")), (QStringList{QStringLiteral("episode:2"), QStringLiteral("movie:4")}));
}

// The input is deliberately out of order. Groups, films and home videos sort without regard to
// case, so "beta" falls between "Alpha" and "zebra", and "Alien" comes before "brazil". Films and
// home videos always follow the shows and have no season headers.
TEST(VideoPickerRows, OrdersGroupsSeasonsAndEpisodesThenFilmsThenHomeVideos) {
    LibraryPickerState state;
    const std::vector<LibraryPickerItem> items = collect(
        state,
        {episode(1, QStringLiteral("/tv/z/Season 2/e.mkv"), QStringLiteral("zebra"), 2, 3),
         episode(2, QStringLiteral("/tv/a/Season 1/e.mkv"), QStringLiteral("Alpha"), 1, 2),
         episode(3, QStringLiteral("/tv/z/Season 2/f.mkv"), QStringLiteral("zebra"), 2, 1),
         episode(4, QStringLiteral("/tv/z/Specials/s.mkv"), QStringLiteral("zebra"), 0, 1),
         episode(5, QStringLiteral("/tv/z/loose.mkv"), QStringLiteral("zebra"), std::nullopt, std::nullopt),
         episode(6, QStringLiteral("/tv/b/Season 1/e.mkv"), QStringLiteral("beta"), 1, 1)},
        {movie(7, QStringLiteral("/films/b.mkv"), QStringLiteral("brazil")),
         movie(8, QStringLiteral("/films/a.mkv"), QStringLiteral("Alien"))},
        nullptr,
        {homeMedia(9, QStringLiteral("/home/z.mp4"), QStringLiteral("HomeVideo"), QStringLiteral("zoo")),
         homeMedia(10, QStringLiteral("/home/b.mp4"), QStringLiteral("HomeVideo"), QStringLiteral("Birthday"))});
    // A missing season and season 0 share the header "Unknown season", with the key ending in
    // season0. Within it the file without a number comes before S00E01. In season 2 episode 1
    // precedes episode 3 although it was given later.
    EXPECT_EQ(describe(vlx::buildPickerRows(state, items)),
              (QStringList{
                  QStringLiteral("G Alpha [1]"),
                  QStringLiteral("S Alpha#season1 Season 1 [1]"),
                  QStringLiteral("I episode:2 S01E02"),
                  QStringLiteral("G beta [1]"),
                  QStringLiteral("S beta#season1 Season 1 [1]"),
                  QStringLiteral("I episode:6 S01E01"),
                  QStringLiteral("G zebra [4]"),
                  QStringLiteral("S zebra#season0 Unknown season [2]"),
                  QStringLiteral("I episode:5 loose.mkv"),
                  QStringLiteral("I episode:4 S00E01"),
                  QStringLiteral("S zebra#season2 Season 2 [2]"),
                  QStringLiteral("I episode:3 S02E01"),
                  QStringLiteral("I episode:1 S02E03"),
                  QStringLiteral("G Movies [2]"),
                  QStringLiteral("I movie:8 Alien"),
                  QStringLiteral("I movie:7 brazil"),
                  QStringLiteral("G Home videos [2]"),
                  QStringLiteral("I home:10 Birthday"),
                  QStringLiteral("I home:9 zoo"),
              }));
}

TEST(VideoPickerRows, CollapsedGroupsKeepTheirHeaderWithAllTheirKeys) {
    LibraryPickerState state;
    const std::vector<LibraryPickerItem> items =
        collect(state,
                {episode(1, QStringLiteral("/tv/s/Season 1/a.mkv"), QStringLiteral("Show"), 1, 1),
                 episode(2, QStringLiteral("/tv/s/Season 2/b.mkv"), QStringLiteral("Show"), 2, 1),
                 episode(3, QStringLiteral("/tv/o/Season 1/c.mkv"), QStringLiteral("Other"), 1, 1)},
                {movie(4, QStringLiteral("/films/a.mkv"), QStringLiteral("A"))});
    // One set holds both kinds of key. A group name hides its seasons and items, while a season
    // key such as "Other#season1" hides just the items below that season's header.
    state.collapsed = {QStringLiteral("Show"), QStringLiteral("Other#season1"), QStringLiteral("Movies")};
    EXPECT_EQ(describe(vlx::buildPickerRows(state, items)), (QStringList{
                                                                QStringLiteral("G Other [1]"),
                                                                QStringLiteral("S Other#season1 Season 1 [1]"),
                                                                QStringLiteral("G Show [2]"),
                                                                QStringLiteral("G Movies [1]"),
                                                            }));
}

// The selection stores keys, which are looked up in the state's item index. Items must therefore
// stay in the index when a search no longer lists them.
TEST(VideoPickerSelection, SelectedKeysResolveAfterTheSearchNarrowedTheList) {
    LibraryPickerState state;
    const std::vector<LibraryEpisode> episodes{
        episode(1, QStringLiteral("/tv/a/Season 1/a.mkv"), QStringLiteral("Andor"), 1, 1),
        episode(2, QStringLiteral("/tv/b/Season 1/b.mkv"), QStringLiteral("Bluey"), 1, 1),
    };
    // Needed for its effect on the state: it enters both episodes in the index before the search
    // hides one. The returned items are not used.
    collect(state, episodes);
    state.selection.add(QStringLiteral("episode:2"));
    state.selection.add(QStringLiteral("episode:1"));
    state.selection.add(QStringLiteral("episode:2"));      // already there: keeps its place
    state.selection.add(QStringLiteral("movie:99"));       // never listed
    state.setQuery(QStringLiteral("andor"));
    EXPECT_EQ(collect(state, episodes).size(), 1U);
    QStringList selected;
    for (const LibraryPickerItem& item : vlx::selectedPickerItems(state)) selected.append(item.key());
    // The order is that of selecting, not of the list. Episode 2 is returned although the search
    // hides it, and the key that was never listed is skipped.
    EXPECT_EQ(selected, (QStringList{QStringLiteral("episode:2"), QStringLiteral("episode:1")}));
}

// A path, the file name stored beside it, and the name that should be shown.
struct BasenameCase {
    const char* path;
    const char* fileName;
    const char* shown;
};

class PreferredCaseBasename : public ::testing::TestWithParam<BasenameCase> {};

TEST_P(PreferredCaseBasename, KeepsTheStoredNameWhenItDiffersOnlyInCase) {
    EXPECT_EQ(vlx::basenameWithPreferredCase(QString::fromUtf8(GetParam().path),
                                             QString::fromUtf8(GetParam().fileName)),
              QString::fromUtf8(GetParam().shown));
}

// The stored name wins if, once trimmed, it equals the last part of the path apart from case: "
// A.mkv " is accepted for a.MKV. Any other name, or an empty one, leaves the path's own spelling.
// Both kinds of slash separate folders, whatever system the test runs on. A path ending in a slash
// has no last part, so the result is empty even with a stored name.
INSTANTIATE_TEST_SUITE_P(Table, PreferredCaseBasename,
                         ::testing::Values(BasenameCase{"/tv/Show/EPISODE.MKV", "Episode.mkv", "Episode.mkv"},
                                           BasenameCase{"/tv/Show/Episode.mkv", "Other.mkv", "Episode.mkv"},
                                           BasenameCase{"D:\\TV\\Show\\a.mkv", "A.mkv", "A.mkv"},
                                           BasenameCase{"D:\\TV\\a.MKV", "  A.mkv ", "A.mkv"},
                                           BasenameCase{"D:\\TV\\a.MKV", "b.mkv", "a.MKV"},
                                           BasenameCase{"D:\\TV\\a.MKV", "", "a.MKV"},
                                           BasenameCase{"/tv/Show/", "x.mkv", ""}));

struct CodeCase {
    std::optional<int> season;
    std::optional<int> episode;
    // Empty when no code can be formed.
    std::optional<QString> code;
};

// Two digits are a minimum, not a limit, so 112 stays whole. Zero is a real number and gives
// S00E00, but if either part is unknown there is no code at all.
TEST(VideoPickerItems, EpisodeCodesPadToTwoDigits) {
    for (const CodeCase& c : {CodeCase{3, 112, QStringLiteral("S03E112")}, CodeCase{1, 2, QStringLiteral("S01E02")},
                              CodeCase{12, 10, QStringLiteral("S12E10")}, CodeCase{0, 0, QStringLiteral("S00E00")},
                              CodeCase{1, std::nullopt, std::nullopt}, CodeCase{std::nullopt, 4, std::nullopt}}) {
        EXPECT_EQ(vlx::pickerEpisodeCode(c.season, c.episode), c.code);
    }
}

}  // namespace
