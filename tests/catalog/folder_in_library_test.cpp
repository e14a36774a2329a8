// Whether a folder picked for a pipeline trigger lies in the library.
#include "app/catalog/roots/folder_in_library.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The table is run against a single root list that also holds an empty entry and a root with a
// trailing slash. Paths have to be normalised before comparing: "/media/TV/./Lost/../Fargo"
// becomes "/media/TV/Fargo" and belongs, while "/media/TV/../Films" becomes "/media/Films" and
// does not. "/media/TV Extras" guards the component boundary, since a bare text prefix would
// accept it.
TEST(FolderInLibrary, AFolderBelongsWhenARootIsItOrHoldsIt) {
    const QStringList roots{u""_s, u"/media/TV"_s, u"/srv/films/"_s};
    const struct {
        QString folder;
        bool inLibrary;
    } cases[] = {
        {u"/media/TV"_s, true},
        {u"/media/TV/"_s, true},
        {u"/media/TV/Lost/Season 1"_s, true},
        {u"/media/TV/./Lost/../Fargo"_s, true},
        {u"/media//TV//Lost"_s, true},
        {u"/srv/films"_s, true},
        {u"/srv/films/Heat (1995)"_s, true},
        {u"/media"_s, false},
        {u"/"_s, false},
        {u"/media/tv"_s, false},
        {u"/media/tv/Lost"_s, false},
        {u"/media/TV Extras"_s, false},
        {u"/media/TVshows"_s, false},
        {u"/media/TV/../Films"_s, false},
        {u""_s, false},
        {u"   "_s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFolderInLibrary(c.folder, roots), c.inLibrary) << c.folder.toStdString();
    }
}

TEST(FolderInLibrary, RootsWithoutAPathNeverCount) {
    EXPECT_FALSE(isFolderInLibrary(u"/media/TV"_s, QStringList{u""_s, u"  "_s}));
    EXPECT_FALSE(isFolderInLibrary(u"/media/TV"_s, QStringList()));
    // "/" holds every absolute path, so trimming its slash must not turn it into one of the blank
    // roots above.
    EXPECT_TRUE(isFolderInLibrary(u"/anything"_s, QStringList{u"/"_s}));
}

}  // namespace
}  // namespace vlx
