/*
 * Checks three text helpers: recognising artwork by file name, making slugs, and splitting one
 * title over several episodes. The tests call free functions with literal values and share no
 * state.
 */
#include "app/identify/metadata/metadata_text_helpers.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(IsArtworkFileName, TellsArtworkFromPhotos) {
    for (const char* name : {"movie-poster2.jpg", "Season 01.png", "season-specials.jpg", "folder.jpg",
                             "/media/x/FANART.JPG", "season.all.jpg"})
        EXPECT_TRUE(isArtworkFileName(QString::fromLatin1(name))) << name;
    // An artwork word must stand whole and in the right place: "posters" and "seasoning" merely
    // contain one, and in "my poster shot" it sits in the middle.
    for (const char* name : {"posters.jpg", "my poster shot.jpg", "seasoning.jpg", "IMG_2001.jpg"})
        EXPECT_FALSE(isArtworkFileName(QString::fromLatin1(name))) << name;
}

TEST(Slugify, MakesShortLowerCaseSlugs) {
    EXPECT_EQ(slugify(QStringLiteral("---Hello,   World!---")), QStringLiteral("hello-world"));
    EXPECT_EQ(slugify(QString(60, u'a')), QString(40, u'a'));
    // Here 39 letters and the hyphen made from the space fill the 40 characters, so the cut leaves
    // a trailing hyphen that must go too.
    EXPECT_EQ(slugify(QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklm nop")),
              QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklm"));
    EXPECT_EQ(slugify(QStringLiteral("Zero\u200Bwidth")), QStringLiteral("zerowidth"));
    EXPECT_FALSE(slugify(QStringLiteral("?!... ---")).has_value());
}

TEST(SplitEpisodeTitles, SplitsOnlyWhenThePartsFit) {
    EXPECT_EQ(splitEpisodeTitles(QStringLiteral("Pilot & Second Act"), 2),
              (QStringList{QStringLiteral("Pilot"), QStringLiteral("Second Act")}));
    // When the parts don't match the count, the whole title goes to the first episode and the rest
    // stay empty.
    EXPECT_EQ(splitEpisodeTitles(QStringLiteral("Pilot & Second Act"), 3),
              (QStringList{QStringLiteral("Pilot & Second Act"), QString(), QString()}));
    EXPECT_EQ(splitEpisodeTitles(QStringLiteral("  "), 2), (QStringList{QString(), QString()}));
    EXPECT_EQ(splitEpisodeTitles(std::nullopt, 1), QStringList{QString()});
}

}  // namespace
}  // namespace vlx
