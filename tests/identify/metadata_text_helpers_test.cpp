#include "app/identify/metadata/metadata_text_helpers.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(ArtworkSidecarName, RenamesSidecarsWithTheFilm) {
    const QString base = QStringLiteral("Film (2020)");
    EXPECT_EQ(artworkSidecarName(QStringLiteral("Poster.JPG"), base), QStringLiteral("Film (2020).jpg"));
    EXPECT_EQ(artworkSidecarName(QStringLiteral("movie.nfo"), base), QStringLiteral("Film (2020).nfo"));
    EXPECT_EQ(artworkSidecarName(QStringLiteral("backdrop.jpeg"), base), QStringLiteral("Film (2020)-fanart.jpeg"));
    EXPECT_EQ(artworkSidecarName(QStringLiteral("clearlogo.png"), base), QStringLiteral("Film (2020)-clearlogo.png"));
    EXPECT_FALSE(artworkSidecarName(QStringLiteral("fanart.webp"), base).has_value());
    EXPECT_FALSE(artworkSidecarName(QStringLiteral("holiday.jpg"), base).has_value());
}

TEST(IsArtworkFileName, TellsArtworkFromPhotos) {
    for (const char* name : {"movie-poster2.jpg", "Season 01.png", "season-specials.jpg", "folder.jpg",
                             "/media/x/FANART.JPG", "season.all.jpg"})
        EXPECT_TRUE(isArtworkFileName(QString::fromLatin1(name))) << name;
    for (const char* name : {"posters.jpg", "my poster shot.jpg", "seasoning.jpg", "IMG_2001.jpg"})
        EXPECT_FALSE(isArtworkFileName(QString::fromLatin1(name))) << name;
}

TEST(Slugify, MakesShortLowerCaseSlugs) {
    EXPECT_EQ(slugify(QStringLiteral("---Hello,   World!---")), QStringLiteral("hello-world"));
    EXPECT_EQ(slugify(QString(60, u'a')), QString(40, u'a'));
    EXPECT_EQ(slugify(QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklm nop")),
              QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklm"));
    EXPECT_EQ(slugify(QStringLiteral("Zero\u200Bwidth")), QStringLiteral("zerowidth"));
    EXPECT_FALSE(slugify(QStringLiteral("?!... ---")).has_value());
}

TEST(SplitEpisodeTitles, SplitsOnlyWhenThePartsFit) {
    EXPECT_EQ(splitEpisodeTitles(QStringLiteral("Pilot & Second Act"), 2),
              (QStringList{QStringLiteral("Pilot"), QStringLiteral("Second Act")}));
    EXPECT_EQ(splitEpisodeTitles(QStringLiteral("Pilot & Second Act"), 3),
              (QStringList{QStringLiteral("Pilot & Second Act"), QString(), QString()}));
    EXPECT_EQ(splitEpisodeTitles(QStringLiteral("  "), 2), (QStringList{QString(), QString()}));
    EXPECT_EQ(splitEpisodeTitles(std::nullopt, 1), QStringList{QString()});
}

TEST(JsonReaders, ReadFlatObjectsAndListsOfObjects) {
    EXPECT_EQ(jsonObjectOrEmpty(Json::parse(R"({"a":1,"b":"x","c":null,"d":true})")),
              Json::parse(R"({"a":1,"b":"x","c":null,"d":true})"));
    EXPECT_FALSE(jsonObjectOrEmpty(Json::parse(R"({"a":[1]})")).has_value());
    EXPECT_FALSE(jsonObjectOrEmpty(Json::parse(R"([1])")).has_value());

    EXPECT_EQ(cleanTextOrNull(Json("a\u0007bc  "), 2), QStringLiteral("ab"));
    EXPECT_EQ(cleanTextOrNull(Json(" \u200Bx "), std::nullopt), QStringLiteral("x"));
    EXPECT_FALSE(cleanTextOrNull(Json(5), 10).has_value());

    EXPECT_EQ(jsonObjectList(Json::parse(R"([{"a":1}, 2, "x", {"b":2}])")).size(), 2u);
    EXPECT_TRUE(jsonObjectList(Json::parse(R"({"a":1})")).empty());

    const std::vector<Json> ordered =
        objectsWithIdsFirst(Json::parse(R"([{"id":"5"},{"id":2},{"n":1},{"id":0},{"id":7}])"));
    ASSERT_EQ(ordered.size(), 5u);
    EXPECT_EQ(ordered[0]["id"], 2);
    EXPECT_EQ(ordered[1]["id"], 7);
    EXPECT_EQ(ordered[2]["id"], "5");
    EXPECT_EQ(ordered[3]["n"], 1);
    EXPECT_EQ(ordered[4]["id"], 0);
}

}  // namespace
}  // namespace vlx
