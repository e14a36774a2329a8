#include "app/catalog/scan/episode_or_film.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct FilingCase {
    const char* rootKind;  // as stored in library_roots.type
    const char* path;      // the file, under the root "/mnt/Season 2/Library" unless it says otherwise
    MediaKind filed;
};

void PrintTo(const FilingCase& c, std::ostream* os) {
    *os << c.rootKind << " " << c.path;
}

class EpisodeOrFilm : public ::testing::TestWithParam<FilingCase> {};

// The root lies in a folder named like a season, which must never make its
// files episodes; only what lies below the root speaks for them.
TEST_P(EpisodeOrFilm, TheRootsKindComesFirstThenTheNamesBelowIt) {
    LibraryRoot root;
    root.path = QStringLiteral("/mnt/Season 2/Library");
    root.type = StoredRootKind::fromText(QString::fromUtf8(GetParam().rootKind));
    const QString path = QString::fromUtf8(GetParam().path);
    EXPECT_EQ(episodeOrFilmIn({root}, path.section(u'/', -1), path).kind, GetParam().filed);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, EpisodeOrFilm,
    ::testing::Values(
        // A TV root's files are episodes and a Movies root's films, whatever the names say.
        FilingCase{"TV", "/mnt/Season 2/Library/Heat (1995)/Heat.1995.mkv", MediaKind::TV},
        FilingCase{"Movie", "/mnt/Season 2/Library/Show/Season 1/Show.S01E02.mkv", MediaKind::Movie},
        // A Mixed root's files, also in its older word and in a kind this version
        // does not know, are read from the names and folders below the root.
        FilingCase{"Media", "/mnt/Season 2/Library/Heat (1995)/Heat.1995.mkv", MediaKind::Movie},
        FilingCase{"Media", "/mnt/Season 2/Library/Show/Season 1/Show.S01E02.mkv", MediaKind::TV},
        FilingCase{"All", "/mnt/Season 2/Library/Heat (1995)/Heat.1995.mkv", MediaKind::Movie},
        FilingCase{"Photos", "/mnt/Season 2/Library/Heat (1995)/Heat.1995.mkv", MediaKind::Movie},
        FilingCase{"All", "/mnt/Season 2/Library/Show/Season 1/Show.S01E02.mkv", MediaKind::TV},
        // A file in no root is read whole, its season folder included.
        FilingCase{"Movie", "/mnt/Season 2/Elsewhere/Heat.1995.mkv", MediaKind::TV},
        // A root that merely begins with the root's name is not inside it.
        FilingCase{"Movie", "/mnt/Season 2/Library2/Heat.1995.mkv", MediaKind::TV}));

}  // namespace
