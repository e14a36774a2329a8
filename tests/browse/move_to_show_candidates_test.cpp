// The shows an episode can be moved to, and the show folder of a file.
#include "app/browse/tvshows/move_to_show_candidates.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Leaves `displayPath` unset, so tests that need one set it themselves. `show` keeps a missing
// name (`std::nullopt`) apart from a blank one, and `id` is passed where a test must tell which
// row was picked.
LibraryEpisode episodeAt(const QString& path, std::optional<QString> show, qint64 id = 0) {
    LibraryEpisode row;
    row.id = id;
    row.filePath = path;
    row.showName = std::move(show);
    return row;
}

// The first three cases fix what counts as a season folder: letter case, a missing space before
// the number and text in front of "season" make no difference. "Specials" doesn't match, so it
// stays part of the result.
TEST(MoveToShowCandidatesTest, TheShowFolderIsAboveASeasonFolderOnly) {
    const struct {
        QString path;
        QString folder;
    } cases[] = {
        {u"/tv/Show/Season 2/e.mkv"_s, u"/tv/Show"_s},
        {u"/tv/Show/Show season2/e.mkv"_s, u"/tv/Show"_s},
        {u"/tv/Show/SEASON 03/e.mkv"_s, u"/tv/Show"_s},
        {u"/tv/Show/Specials/e.mkv"_s, u"/tv/Show/Specials"_s},
        {u"/tv/Show/e.mkv"_s, u"/tv/Show"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(showFolderForMove(c.path), c.folder) << c.path.toStdString();
}

TEST(MoveToShowCandidatesTest, OnlyShowsOutsideTheEpisodesOwnFolderAreOfferedEachByItsFirstEpisode) {
    const LibraryEpisode episode = episodeAt(u"/tv/Office/Season 1/e1.mkv"_s, u"Office"_s, 1);
    const std::vector<LibraryEpisode> library{
        episode,
        // The same folder under another name: never a target.
        episodeAt(u"/tv/Office/Season 2/e2.mkv"_s, u"The Office (US)"_s, 2),
        episodeAt(u"/tv/Fargo/Season 1/a.mkv"_s, u" Fargo "_s, 3),
        episodeAt(u"/elsewhere/Fargo/b.mkv"_s, u"Fargo"_s, 4),
        episodeAt(u"/tv/Nameless/c.mkv"_s, u"  "_s, 5),
        episodeAt(u"/tv/Unnamed/d.mkv"_s, std::nullopt, 6),
        // Its own show name in another folder is a place to move to.
        episodeAt(u"/tv/Office Extras/x.mkv"_s, u"Office"_s, 7),
    };
    const std::map<QString, LibraryEpisode> offered = moveToShowCandidates(library, episode);
    QStringList names;
    for (const auto& [name, sample] : offered) names << name;
    // The blank name and the missing name yield no key. The map iterates in key order, so the
    // names can be compared as a sorted list.
    EXPECT_EQ(names, (QStringList{u"Fargo"_s, u"Office"_s}));
    // " Fargo " and "Fargo" share one trimmed key, and row 3 comes before row 4 in the library, so
    // row 3 is the sample.
    EXPECT_EQ(offered.at(u"Fargo"_s).id, 3);
    // "/tv/Office Extras" begins with the text "/tv/Office" but is a different folder, so row 7
    // counts as outside while rows 1 and 2 do not.
    EXPECT_EQ(offered.at(u"Office"_s).id, 7);
}

TEST(MoveToShowCandidatesTest, ASpecialsFolderIsComparedByItself) {
    const LibraryEpisode special = episodeAt(u"/tv/Show/Specials/s1.mkv"_s, u"Show"_s, 1);
    const std::vector<LibraryEpisode> library{special, episodeAt(u"/tv/Show/Season 1/e1.mkv"_s, u"Show"_s, 2)};
    const std::map<QString, LibraryEpisode> offered = moveToShowCandidates(library, special);
    ASSERT_EQ(offered.size(), 1u);
    // The special's folder is "/tv/Show/Specials" and the other episode's is "/tv/Show". They
    // differ, so the same show is offered as a target.
    EXPECT_EQ(offered.begin()->second.id, 2);
}

TEST(MoveToShowCandidatesTest, TheTargetIsTheDisplayPathWhenThereIsOne) {
    LibraryEpisode sample = episodeAt(u"/tv/fargo/a.mkv"_s, u"Fargo"_s);
    EXPECT_EQ(moveTargetPathOf(sample), u"/tv/fargo/a.mkv"_s);
    // An empty display path counts as none, and the file path is used again.
    sample.displayPath = u""_s;
    EXPECT_EQ(moveTargetPathOf(sample), u"/tv/fargo/a.mkv"_s);
    sample.displayPath = u"/tv/Fargo/a.mkv"_s;
    EXPECT_EQ(moveTargetPathOf(sample), u"/tv/Fargo/a.mkv"_s);
}

}  // namespace
}  // namespace vlx::test
