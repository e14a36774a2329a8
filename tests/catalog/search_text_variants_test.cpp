/*
 * Pins down the alternative texts tried when a title search needs more than the given spelling,
 * and the years and keywords read out of a file path. The expected lists are compared in order,
 * because the position of a variant matters: the text closest to the input comes first.
 */
#include "app/catalog/names/search_text_variants.h"
#include "tests/catalog/qt_printing.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

using vlx::test::texts;

// A spelling variant makes one swap throughout the text: f to ph turns "office" into "ophphice",
// and e to ae turns "the office" into "thae officae". Blank input gives no variants at all, and an
// episode code cuts off itself and what follows.
TEST(SearchTextVariants, SpellingAndArticleVariants) {
    EXPECT_EQ(searchTextVariants(QStringLiteral("the office")),
              texts({"the office", "the offike", "the ophphice", "thae officae", "office"}));
    EXPECT_EQ(searchTextVariants(QStringLiteral("The Office")),
              texts({"The Office", "The Offike", "The Ophphice", "Thae Officae", "The The Office"}));
    EXPECT_EQ(searchTextVariants(QStringLiteral("Heat")), texts({"Heat", "Haeat"}));
    EXPECT_EQ(searchTextVariants(QStringLiteral("Heats")), texts({"Heats", "Haeats", "The Heats"}));
    EXPECT_EQ(searchTextVariants(QStringLiteral("   ")), QStringList());
    EXPECT_EQ(searchTextVariants(QStringLiteral("Frankenstein")).at(1), QStringLiteral("Frankenstain"));
    EXPECT_TRUE(searchTextVariants(QStringLiteral("Doctor")).contains(QStringLiteral("Doktor")));
    EXPECT_EQ(searchTextVariants(QStringLiteral("Show Name S01E02 Pilot")).at(1), QStringLiteral("Show Name"));
}

// The bracketed year goes first, then the edition words, so "Blade Runner Final Cut (1982)" leads
// to "Blade Runner Final Cut" and then "Blade Runner".
TEST(SearchTextVariants, FilmSearchTitles) {
    EXPECT_EQ(filmSearchTitles(QString()), QStringList());
    const QStringList blade = filmSearchTitles(QStringLiteral("Blade Runner Final Cut (1982)"));
    EXPECT_EQ(blade.mid(0, 2), texts({"Blade Runner Final Cut", "Blade Runner"}));
    EXPECT_EQ(filmSearchTitles(QStringLiteral("Alien - Remastered")).at(1), QStringLiteral("Alien"));
    EXPECT_EQ(filmSearchTitles(QStringLiteral("Ocean's")).mid(0, 2), texts({"Ocean's", "Oceans"}));
    EXPECT_EQ(filmSearchTitles(QStringLiteral("01 - Title")).mid(0, 2), texts({"01 - Title", "Title"}));
    const QStringList heat = filmSearchTitles(QStringLiteral("Heat"));
    EXPECT_EQ(heat, texts({"Heat", "Haeat"}));
    // A title that is only a bracket group keeps it.
    EXPECT_EQ(filmSearchTitles(QStringLiteral("(Untitled)")).first(), QStringLiteral("(Untitled)"));
}

// Years are kept once each, in the order they first appear. Keywords match inside words too: "usa"
// comes from the middle of "Jerusalem".
TEST(SearchTextVariants, PathHints) {
    const PathHints show = pathHints(QStringLiteral(R"(D:\TV\Show (2008)\Season 1\Show.S01E01.mkv)"));
    EXPECT_EQ(show.years, QList<int>{2008});
    EXPECT_EQ(show.keywords, texts({"season"}));
    const PathHints jerusalem = pathHints(QStringLiteral("/docs/Jerusalem 1999 2010 1999/HBO_Kids-Show/x.mkv"));
    EXPECT_EQ(jerusalem.years, (QList<int>{1999, 2010}));
    EXPECT_EQ(jerusalem.keywords, texts({"hbo", "usa", "kids", "show"}));
}

}  // namespace
