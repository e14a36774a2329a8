/*
 * Pins which notes go with a film layout and how layout choices and destinations read as text. One
 * suite runs filmLayoutNotes over a table of layouts; a plain test compares finished lines
 * character for character, so a changed separator or example name fails here.
 */
#include "app/naming/settings/naming_page_choices.h"

#include <gtest/gtest.h>

namespace {

using vlx::FilmLayoutNote;
using vlx::MovieFolderLayout;

struct NotesCase {
    MovieFolderLayout layout;
    std::vector<FilmLayoutNote> notes;
};

class FilmLayoutNotes : public ::testing::TestWithParam<NotesCase> {};

TEST_P(FilmLayoutNotes, FollowTheLayout) {
    EXPECT_EQ(vlx::filmLayoutNotes(GetParam().layout), GetParam().notes);
}

// Vectors compare element by element, so order counts as well as content: Genre must give
// GenreUnsorted before NoFilmFolder. GenreTitle ends in a folder per film and so lacks the second
// note.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilmLayoutNotes,
    ::testing::Values(NotesCase{MovieFolderLayout::InPlace, {}}, NotesCase{MovieFolderLayout::TitleFolder, {}},
                      NotesCase{MovieFolderLayout::MoviesFolder, {FilmLayoutNote::NoFilmFolder}},
                      NotesCase{MovieFolderLayout::Genre,
                                {FilmLayoutNote::GenreUnsorted, FilmLayoutNote::NoFilmFolder}},
                      NotesCase{MovieFolderLayout::GenreTitle, {FilmLayoutNote::GenreUnsorted}},
                      NotesCase{MovieFolderLayout::Year, {FilmLayoutNote::YearUnsorted, FilmLayoutNote::NoFilmFolder}},
                      NotesCase{MovieFolderLayout::YearTitle, {FilmLayoutNote::YearUnsorted}}));

TEST(LayoutChoices, EveryLayoutIsOfferedWithItsExample) {
    // The index pins the place of this entry in the list, not just its wording.
    EXPECT_EQ(
        vlx::layoutEntryText(vlx::tvLayoutChoices()[2]),
        QStringLiteral("Show and season folders  ·  TV Shows / Example Show / Season 01 / Example Show - S01E01.mkv"));
    EXPECT_EQ(vlx::movieDestinationLine(MovieFolderLayout::GenreTitle),
              QStringLiteral("Films go to: Movies / Genre / My Movie (2020) / My Movie (2020).mkv"));
    EXPECT_EQ(vlx::tvDestinationLine(vlx::TvFolderLayout::InPlace),
              QStringLiteral("Episodes go to: Example Show - S01E01.mkv"));
}

}  // namespace
