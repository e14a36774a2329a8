/*
 * Checks how episodes are gathered into shows, in two layers. The parameterised cases feed paths,
 * raw names and ids to resolveShowGroups and compare the key of each path, the name of each key
 * and the set of keys named after folders. The plain tests start from episode records:
 * groupEpisodesByShow turns a shared list into shows that point back into it, and the display
 * names and duplicate counts are then worked out from that grouping. From there on a show is
 * identified by its group name, not by the tvdb: or name: key.
 */
#include "app/browse/tvshows/show_grouping.h"
#include "app/identify/metadata/missing_episode_report.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace Qt::Literals::StringLiterals;

// Plain string literals keep the table compact and outlive the run; the test body converts them to
// QString.
struct ResolverFile {
    const char* path;
    const char* rawName;
    qint64 tvdbId;  // 0: none
    // Either tvdb: with the id or name: with a comparable form of the name, in which "Show Name"
    // and "show.name" are both showname. A name without letters or digits has no such form and is
    // kept whole behind a #, as in name:#!!!.
    const char* key;
    // When groups share a key, the one with more files gives the name: Doctor Who on two files
    // beats Dr Who on one.
    const char* show;  // the group name of the key
};

struct ResolverCase {
    const char* trap;
    std::vector<ResolverFile> files;
    // Lists only names that rest on the folder alone. A folder-named group that shares its key
    // with a group named by its files is not listed, as in the BETA case.
    std::vector<const char*> folderNamedKeys;
};

// GoogleTest finds this by argument lookup and shows the sentence for a failing case; otherwise it
// would print the struct as raw bytes.
void PrintTo(const ResolverCase& c, std::ostream* os) {
    *os << c.trap;
}

class ResolveShowGroups : public ::testing::TestWithParam<ResolverCase> {};

TEST_P(ResolveShowGroups, GivesEveryFileItsShow) {
    std::vector<ShowGroupInput> inputs;
    for (const ResolverFile& file : GetParam().files) {
        // Only 0 becomes an absent id here. The -2 of the Zero case goes through as a value, so
        // resolveShowGroups itself has to disregard it for the key to come out as name:zero.
        inputs.push_back({QString::fromUtf8(file.path), QString::fromUtf8(file.rawName),
                          file.tvdbId ? std::optional<qint64>(file.tvdbId) : std::nullopt});
    }
    const ShowGroups groups = resolveShowGroups(inputs);
    for (const ResolverFile& file : GetParam().files) {
        const QString key = groups.keyOfPath.value(QString::fromUtf8(file.path));
        EXPECT_EQ(key, QString::fromUtf8(file.key)) << file.path;
        EXPECT_EQ(groups.nameOfKey.value(key), QString::fromUtf8(file.show)) << file.path;
    }
    QSet<QString> folderNamed;
    for (const char* key : GetParam().folderNamedKeys) folderNamed.insert(QString::fromUtf8(key));
    EXPECT_EQ(groups.folderNamedKeys, folderNamed);
}

// In Box, "Alpha Show" and "Alpha.Show" count once each, so Beta with two of four files names the
// folder. In Mix, Alpha has two of five and no second name reaches two files, so there is neither
// a split nor a majority. Show Name S01 is not split, since one of its two names is the folder's
// own, and Other wins with three of five. The folder /c/Show has no id and takes 5 from the first
// group that compares equal, not 9; "Show" and "The Show" then weigh the same, and "Show" sorts
// first.
INSTANTIATE_TEST_SUITE_P(
    Traps, ResolveShowGroups,
    ::testing::Values(
        ResolverCase{"a folder whose files carry no name is named after the folder, without its season marker",
                     {{"/tv/Lost S02/a.mkv", "Ungrouped", 0, "name:lost", "Lost"},
                      {"/tv/Lost S02/b.mkv", "", 0, "name:lost", "Lost"}},
                     {"name:lost"}},
        ResolverCase{"mixed spellings in one folder are one show under the most common spelling",
                     {{"/tv/Downloads/Season 1/a.mkv", "Show Name", 0, "name:showname", "Show Name"},
                      {"/tv/Downloads/Season 1/b.mkv", "show.name", 0, "name:showname", "Show Name"},
                      {"/tv/Downloads/Season 2/c.mkv", "Show Name", 0, "name:showname", "Show Name"},
                      {"/tv/Downloads/Specials/d.mkv", "Ungrouped", 0, "name:showname", "Show Name"}},
                     {}},
        ResolverCase{"an empty name outside a season folder joins its folder's group",
                     {{"/tv/Lost/1.mkv", "Ungrouped", 0, "name:lost", "LOST"},
                      {"/tv/Lost/2.mkv", "LOST", 0, "name:lost", "LOST"},
                      {"/tv/Lost/3.mkv", "LOST", 0, "name:lost", "LOST"}},
                     {}},
        ResolverCase{"a folder holding two named shows is split; the rest stays under the folder",
                     {{"/in/Inbox/a1.mkv", "Alpha", 0, "name:alpha", "Alpha"},
                      {"/in/Inbox/b1.mkv", "Beta", 0, "name:beta", "Beta"},
                      {"/in/Inbox/a2.mkv", "Alpha", 0, "name:alpha", "Alpha"},
                      {"/in/Inbox/g1.mkv", "Gamma", 0, "name:inbox", "Inbox"},
                      {"/in/Inbox/b2.mkv", "Beta", 0, "name:beta", "Beta"},
                      {"/in/Inbox/x.mkv", "", 0, "name:inbox", "Inbox"}},
                     {"name:inbox"}},
        ResolverCase{"spellings of one title are tallied apart: a name on two files names the folder",
                     {{"/in/Box/a.mkv", "Alpha Show", 0, "name:beta", "Beta"},
                      {"/in/Box/b.mkv", "Alpha.Show", 0, "name:beta", "Beta"},
                      {"/in/Box/c.mkv", "Beta", 0, "name:beta", "Beta"},
                      {"/in/Box/d.mkv", "Beta", 0, "name:beta", "Beta"}},
                     {}},
        ResolverCase{"a split leaves files carrying the folder's own name under a guessed name",
                     {{"/tv/Show A/1.mkv", "Show A", 0, "name:showa", "Show A"},
                      {"/tv/Show A/2.mkv", "show.a", 0, "name:showa", "Show A"},
                      {"/tv/Show A/3.mkv", "Show B", 0, "name:showb", "Show B"},
                      {"/tv/Show A/4.mkv", "Show B", 0, "name:showb", "Show B"},
                      {"/tv/Show A/5.mkv", "Show C", 0, "name:showc", "Show C"},
                      {"/tv/Show A/6.mkv", "Show C", 0, "name:showc", "Show C"}},
                     {"name:showa"}},
        ResolverCase{"names equal to the folder's own do not split it; the majority still names it",
                     {{"/tv/Show Name S01/a.mkv", "Show Name", 0, "name:other", "Other"},
                      {"/tv/Show Name S01/b.mkv", "Show Name", 0, "name:other", "Other"},
                      {"/tv/Show Name S01/c.mkv", "Other", 0, "name:other", "Other"},
                      {"/tv/Show Name S01/d.mkv", "Other", 0, "name:other", "Other"},
                      {"/tv/Show Name S01/e.mkv", "Other", 0, "name:other", "Other"}},
                     {}},
        ResolverCase{"without a clear majority the folder names the group",
                     {{"/tv/Mix/a.mkv", "Alpha", 0, "name:mix", "Mix"},
                      {"/tv/Mix/b.mkv", "Beta", 0, "name:mix", "Mix"},
                      {"/tv/Mix/c.mkv", "Alpha", 0, "name:mix", "Mix"},
                      {"/tv/Mix/d.mkv", "Gamma", 0, "name:mix", "Mix"},
                      {"/tv/Mix/e.mkv", "Delta", 0, "name:mix", "Mix"},
                      {"/tv/Tie/f.mkv", "Alpha", 0, "name:tie", "Tie"},
                      {"/tv/Tie/g.mkv", "Beta", 0, "name:tie", "Tie"}},
                     {"name:mix", "name:tie"}},
        ResolverCase{"the same TheTVDB id in two folders is one show named by the heavier group",
                     {{"/tv/Doctor Who (2005)/Season 1/a.mkv", "Doctor Who", 78804, "tvdb:78804", "Doctor Who"},
                      {"/tv/Doctor Who (2005)/Season 1/b.mkv", "Doctor Who", 78804, "tvdb:78804", "Doctor Who"},
                      {"/more/Dr Who/c.mkv", "Dr Who", 78804, "tvdb:78804", "Doctor Who"}},
                     {}},
        ResolverCase{"a group without an id takes the id of the first group with its comparable name",
                     {{"/a/Show/x.mkv", "The Show", 5, "tvdb:5", "Show"},
                      {"/b/Show/y.mkv", "The Show", 9, "tvdb:9", "The Show"},
                      {"/c/Show/z.mkv", "Show", 0, "tvdb:5", "Show"}},
                     {}},
        ResolverCase{"the id most files carry keys the group, the smaller one on a tie",
                     {{"/tv/Show/a.mkv", "Show", 9, "tvdb:3", "Show"},
                      {"/tv/Show/b.mkv", "Show", 3, "tvdb:3", "Show"},
                      {"/tv/Show/c.mkv", "Show", 0, "tvdb:3", "Show"},
                      {"/tv/Other/d.mkv", "Other", 9, "tvdb:9", "Other"},
                      {"/tv/Other/e.mkv", "Other", 9, "tvdb:9", "Other"},
                      {"/tv/Other/f.mkv", "Other", 4, "tvdb:9", "Other"},
                      {"/tv/Zero/g.mkv", "Zero", -2, "name:zero", "Zero"}},
                     {}},
        ResolverCase{"equal weights under one key give the alphabetically first name",
                     {{"/x/Beta/a.mkv", "", 0, "name:beta", "BETA"},
                      {"/y/beta/b.mkv", "", 0, "name:beta", "BETA"},
                      {"/z/Other/c.mkv", "BETA", 0, "name:beta", "BETA"}},
                     {}},
        ResolverCase{"a name with no letter or digit keys by itself",
                     {{"/x/(?)/a.mkv", "!!!", 0, "name:#!!!", "!!!"}, {"/x/(?)/b.mkv", "!!!", 0, "name:#!!!", "!!!"}},
                     {}},
        ResolverCase{"a file outside any folder is ungrouped",
                     {{"a.mkv", "Ungrouped", 0, "name:ungrouped", "Ungrouped"}},
                     {"name:ungrouped"}}));

LibraryEpisode episode(const QString& path, std::optional<QString> showName = std::nullopt,
                       std::optional<qint64> tvdbId = std::nullopt) {
    LibraryEpisode e;
    e.filePath = path;
    e.fileName = path.section(u'/', -1);
    e.showName = std::move(showName);
    e.seriesTvdbId = tvdbId;
    return e;
}

TEST(ShowGrouping, RawShowNameFallsBackToTheShowFolderThenUngrouped) {
    EXPECT_EQ(rawShowNameOf(episode(u"/tv/Lost/Season 1/e.mkv"_s, u"  Lost \t"_s)), u"Lost"_s);
    EXPECT_EQ(rawShowNameOf(episode(u"/tv/Lost/Season 1/e.mkv"_s, u"   "_s)), u"Lost"_s);
    // The folder is used only when a season folder sits below it. Here Lost holds the file
    // directly, so the name is left open as Ungrouped, which resolveShowGroups treats as no name.
    EXPECT_EQ(rawShowNameOf(episode(u"/tv/Lost/e.mkv"_s)), u"Ungrouped"_s);
    // A folder called TV Shows is not accepted as the name of a show, even directly above a season
    // folder.
    EXPECT_EQ(rawShowNameOf(episode(u"/TV Shows/Season 1/e.mkv"_s)), u"Ungrouped"_s);
}

TEST(ShowGrouping, GroupsEpisodesUnderTheirShowKeysInListOrder) {
    auto list = std::make_shared<std::vector<LibraryEpisode>>();
    list->push_back(episode(u"/tv/Lost/Season 1/a.mkv"_s, u"Lost"_s, 100));
    list->push_back(episode(u"/tv/Dr Who/Season 1/b.mkv"_s, u"Dr Who"_s, 7));
    list->push_back(episode(u"/tv/Lost/Season 2/c.mkv"_s, std::nullopt, 100));
    list->push_back(episode(u"/more/Doctor Who/d.mkv"_s, u"Doctor Who"_s, 7));
    list->push_back(episode(u"/more/Doctor Who/e.mkv"_s, u"Doctor Who"_s, 7));
    (*list)[0].videoCodec = u"hevc"_s;
    (*list)[1].videoCodec = u""_s;
    (*list)[2].videoCodec = u"h264"_s;
    (*list)[3].videoCodec = u"hevc"_s;
    (*list)[0].hdrFormat = u"None"_s;
    (*list)[1].hdrFormat = u"Dolby Vision"_s;
    (*list)[2].hdrFormat = u"HDR10"_s;
    (*list)[3].hdrFormat = u"Dolby Vision"_s;

    // Doctor Who names key 7 with two files against one for Dr Who, and b.mkv moves under it.
    // Shows are listed by their first episode, so Lost comes first.
    const ShowGrouping grouping = groupEpisodesByShow(list);
    EXPECT_EQ(grouping.showKeys, (std::vector<QString>{u"Lost"_s, u"Doctor Who"_s}));
    // Addresses are compared, not values: the grouping refers to the elements of the list itself,
    // so the vector must not grow or be destroyed while these pointers are in use.
    EXPECT_EQ(grouping.showEpisodes.value(u"Doctor Who"_s),
              (std::vector<const LibraryEpisode*>{&(*list)[1], &(*list)[3], &(*list)[4]}));
    EXPECT_EQ(grouping.showEpisodes.value(u"Lost"_s), (std::vector<const LibraryEpisode*>{&(*list)[0], &(*list)[2]}));
    EXPECT_EQ(showKeyOf(grouping.groups, (*list)[1]), u"Doctor Who"_s);
    // Codecs appear once each in the order met, hevc before h264, and the empty one is dropped.
    EXPECT_EQ(grouping.codecValues, (QStringList{u"hevc"_s, u"h264"_s}));
    // HDR and SDR always lead the list, whatever the episodes hold. The stored text None adds no
    // entry, and Dolby Vision, found twice, is listed once.
    EXPECT_EQ(grouping.hdrValues, (QStringList{u"HDR"_s, u"SDR"_s, u"Dolby Vision"_s, u"HDR10"_s}));
}

TEST(ShowGrouping, AnEpisodeTheGroupsDoNotKnowKeysByItsRawName) {
    ShowGroups groups;
    groups.keyOfPath.insert(u"/tv/Lost/a.mkv"_s, u"tvdb:1"_s);
    groups.nameOfKey.insert(u"tvdb:1"_s, u"Lost"_s);
    // An entry under a raw name serves the fallback: a path without a key is looked up by its raw
    // name, and if that fails too, the trimmed raw name itself is the answer.
    groups.nameOfKey.insert(u"Dr Who"_s, u"Doctor Who"_s);
    EXPECT_EQ(showKeyOf(groups, episode(u"/tv/Lost/a.mkv"_s, u"LOST"_s)), u"Lost"_s);
    EXPECT_EQ(showKeyOf(groups, episode(u"/tv/Who/b.mkv"_s, u"Dr Who"_s)), u"Doctor Who"_s);
    EXPECT_EQ(showKeyOf(groups, episode(u"/tv/Other/c.mkv"_s, u" Other "_s)), u"Other"_s);
    EXPECT_EQ(showKeyOf(groups, episode(u"/tv/Other/c.mkv"_s)), u"Ungrouped"_s);
}

TEST(ShowGrouping, AnEmptyListHasNoShowsAndTheFixedHdrValues) {
    // A null list is accepted and gives the same result as an empty one.
    const ShowGrouping none = groupEpisodesByShow(nullptr);
    EXPECT_TRUE(none.showKeys.empty());
    EXPECT_EQ(none.hdrValues, (QStringList{u"HDR"_s, u"SDR"_s}));
    const ShowGrouping empty = groupEpisodesByShow(std::make_shared<const std::vector<LibraryEpisode>>());
    EXPECT_TRUE(empty.showEpisodes.isEmpty());
    EXPECT_TRUE(empty.codecValues.isEmpty());
}

TEST(ShowGrouping, DisplayNamesTakeTheCachedSeriesNameOfIdKeysOnly) {
    auto list = std::make_shared<std::vector<LibraryEpisode>>();
    list->push_back(episode(u"/tv/Expanse/Season 1/a.mkv"_s, u"Expanse"_s, 42));
    list->push_back(episode(u"/tv/Expanse/Season 2/b.mkv"_s, u"Expanse"_s, 42));
    list->push_back(episode(u"/tv/Blank/c.mkv"_s, u"Blank"_s, 7));
    list->push_back(episode(u"/tv/Named/d.mkv"_s, u"The Named Show"_s, 12));
    list->push_back(episode(u"/tv/Loose/e.mkv"_s, u"Loose"_s));
    const ShowGrouping grouping = groupEpisodesByShow(list);

    // One entry survives. The name for 7 is blank, the name for 12 equals the group name already
    // shown, and Loose has no id to look up. The result is keyed by the group name Expanse, not by
    // 42.
    const QHash<qint64, QString> series{{42, u"The Expanse"_s}, {7, u" "_s}, {12, u"The Named Show"_s}};
    EXPECT_EQ(showDisplayNames(grouping, series), (QHash<QString, QString>{{u"Expanse"_s, u"The Expanse"_s}}));
    EXPECT_TRUE(showDisplayNames(grouping, {}).isEmpty());
}

TEST(ShowGrouping, TwoKeysUnderOneGroupNameAreOneShowNamedByTheFirstKeyMet) {
    auto list = std::make_shared<std::vector<LibraryEpisode>>();
    list->push_back(episode(u"/a/Show/x.mkv"_s, u"Show"_s));
    list->push_back(episode(u"/b/Show/y.mkv"_s, u"Show"_s, 5));
    list->push_back(episode(u"/c/Show/z.mkv"_s, u"Show"_s, 6));
    // The file without an id takes 5 from the first group of the same name, which leaves the keys
    // tvdb:5 and tvdb:6, both named Show. They merge into one show, and since tvdb:5 is met first,
    // its series name is the one displayed.
    const ShowGrouping grouping = groupEpisodesByShow(list);
    ASSERT_EQ(grouping.showKeys, (std::vector<QString>{u"Show"_s}));
    EXPECT_EQ(grouping.showEpisodes.value(u"Show"_s),
              (std::vector<const LibraryEpisode*>{&(*list)[0], &(*list)[1], &(*list)[2]}));
    EXPECT_EQ(showDisplayNames(grouping, {{5, u"Show (2001)"_s}, {6, u"Show (2019)"_s}}),
              (QHash<QString, QString>{{u"Show"_s, u"Show (2001)"_s}}));
}

TEST(ShowGrouping, DuplicatesPerShowCountOnlyShowsWithCopies) {
    auto list = std::make_shared<std::vector<LibraryEpisode>>();
    list->push_back(episode(u"/tv/A/1.mkv"_s, u"A"_s));
    list->push_back(episode(u"/tv/A/2.mkv"_s, u"A"_s));
    list->push_back(episode(u"/tv/A/3.mkv"_s, u"A"_s));
    list->push_back(episode(u"/tv/B/1.mkv"_s, u"B"_s));
    const ShowGrouping grouping = groupEpisodesByShow(list);
    // A gets 2 because two of its three paths have copies; the numbers 2 and 3 in the hash are not
    // added up. B has none and gets no entry instead of a 0, and a path outside the grouping is
    // ignored.
    EXPECT_EQ(
        countDuplicatesPerShow(grouping, {{u"/tv/A/1.mkv"_s, 2}, {u"/tv/A/3.mkv"_s, 3}, {u"/elsewhere.mkv"_s, 2}}),
        (QHash<QString, int>{{u"A"_s, 2}}));
    EXPECT_TRUE(countDuplicatesPerShow(grouping, {}).isEmpty());
}

TEST(ShowGrouping, MissingCountsKeepSeriesWithAnIdAndMissingEpisodes) {
    MissingEpisodeReport report;
    const auto summary = [](std::optional<qint64> id, int missing) {
        SeriesCheckSummary s;
        s.seriesTvdbId = id;
        s.missingCount = missing;
        return s;
    };
    // Only 11 and 13 remain: 12 lacks nothing, and an absent id or an id of 0 cannot be used as a
    // key.
    report.summaries = {summary(11, 3), summary(12, 0), summary(std::nullopt, 4), summary(0, 5), summary(13, 1)};
    EXPECT_EQ(missingCountsFrom(report), (QHash<qint64, int>{{11, 3}, {13, 1}}));
    EXPECT_TRUE(missingCountsFrom(MissingEpisodeReport{}).isEmpty());
}

TEST(ShowGrouping, DuplicatesTextSaysEpisodeForOne) {
    EXPECT_EQ(duplicatesText(1), u"Duplicates: 1 episode has another copy — open in Duplicates"_s);
    EXPECT_EQ(duplicatesText(2), u"Duplicates: 2 episodes have another copy — open in Duplicates"_s);
    // Zero takes the plural, so the singular is tied to exactly 1.
    EXPECT_EQ(duplicatesText(0), u"Duplicates: 0 episodes have another copy — open in Duplicates"_s);
}

}  // namespace
