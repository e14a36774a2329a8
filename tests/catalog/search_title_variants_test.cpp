/*
 * Covers the helpers that derive other search titles from one title: restyled, shortened from the
 * end, or with one word left out. Stop words such as "the" and "of" shape the last two, as they
 * decide where a title may be cut and which words may go.
 */
#include "app/catalog/names/search_title_variants.h"
#include "tests/catalog/qt_printing.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

using vlx::test::texts;

TEST(SearchTitleVariants, StopWords) {
    EXPECT_EQ(titleStopWords().size(), 17);
    EXPECT_TRUE(isStopWord(QStringLiteral("The")));
    EXPECT_TRUE(isStopWord(QStringLiteral("&")));
    EXPECT_TRUE(isStopWord(QStringLiteral("-")));
    EXPECT_FALSE(isStopWord(QStringLiteral("Lord")));
    EXPECT_FALSE(isStopWord(QStringLiteral("but")));
}

// A variant equal to the input is left out, so "Foo" gives nothing while " Foo " gives the trimmed
// "Foo". Joined words are split before "And" is replaced, which is how "BillAndTed" reaches "Bill
// & Ted".
TEST(SearchTitleVariants, StyleVariants) {
    EXPECT_EQ(titleStyleVariants(QStringLiteral("the lord of the rings")), texts({"The Lord Of The Rings"}));
    EXPECT_EQ(titleStyleVariants(QStringLiteral("tom and jerry")), texts({"Tom And Jerry", "tom & jerry"}));
    EXPECT_EQ(titleStyleVariants(QStringLiteral("Rock AND Roll")), texts({"Rock & Roll"}));
    EXPECT_EQ(titleStyleVariants(QStringLiteral("SpongeBob")), texts({"Sponge Bob"}));
    EXPECT_EQ(titleStyleVariants(QStringLiteral("BillAndTed")), texts({"Bill And Ted", "Bill & Ted"}));
    EXPECT_EQ(titleStyleVariants(QStringLiteral("x-men (the movie)")), texts({"X-Men (The Movie)"}));
    EXPECT_EQ(titleStyleVariants(QStringLiteral("Foo")), QStringList());
    EXPECT_EQ(titleStyleVariants(QStringLiteral(" Foo ")), texts({"Foo"}));
    EXPECT_EQ(titleStyleVariants(QStringLiteral("1917")), QStringList());
}

// The number at the end goes first, then words from the back. A cut never ends on a stop word:
// after "Fellowship of the Ring" comes "Fellowship", not "Fellowship of the".
TEST(SearchTitleVariants, PrefixVariants) {
    EXPECT_EQ(titlePrefixVariants(QStringLiteral("The Lord of the Rings The Fellowship of the Ring 2001")),
              texts({"The Lord of the Rings The Fellowship of the Ring", "The Lord of the Rings The Fellowship",
                     "The Lord of the Rings"}));
    EXPECT_EQ(titlePrefixVariants(QStringLiteral("Blade Runner 2049")), texts({"Blade Runner"}));
    EXPECT_EQ(titlePrefixVariants(QStringLiteral("Up 2009")), QStringList());
    EXPECT_EQ(titlePrefixVariants(QStringLiteral("the.dark.knight.2008")), texts({"the dark knight"}));
    EXPECT_EQ(titlePrefixVariants(QStringLiteral("one two three four five six seven")),
              texts({"one two three four five six", "one two three four five", "one two three four", "one two three"}));
}

// Each variant lacks one word: here "Lord", "Rings", "Fellowship" and the leading "The" in turn.
// The last word is not dropped, so "Harry Potter Chamber" gives two variants, and two words
// without their number give none.
TEST(SearchTitleVariants, DropVariants) {
    EXPECT_EQ(titleDropVariants(QStringLiteral("The Lord of the Rings The Fellowship of the Ring 2001")),
              texts({"The of the Rings The Fellowship of the Ring", "The Lord of the The Fellowship of the Ring",
                     "The Lord of the Rings The of the Ring", "Lord of the Rings The Fellowship of the Ring"}));
    EXPECT_EQ(titleDropVariants(QStringLiteral("Blade Runner 2049")), QStringList());
    EXPECT_EQ(titleDropVariants(QStringLiteral("Up 2009")), QStringList());
    EXPECT_EQ(titleDropVariants(QStringLiteral("Harry Potter Chamber")), texts({"Potter Chamber", "Harry Chamber"}));
}

}  // namespace
