// The standard names of matched episodes and films in every naming form, and what a hostile
// or oversized title leaves of them.
#include "app/naming/media_file_name.h"
#include "app/catalog/names/naming_text.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The baseline episode, S01E02 with a title. Table rows change only the facts they are about, so a
// new default here shifts the expected name of many rows.
MediaFileNameInput episode(const QString& format = u"Plex"_s, const QString& platform = u"Plex"_s) {
    MediaFileNameInput in;
    in.title = u"The Expanse"_s;
    in.season = 1;
    in.episode = 2;
    in.episodeTitle = u"Dulcinea"_s;
    in.extension = u".mkv"_s;
    in.format = format;
    in.platform = platform;
    in.kind = MediaKind::TV;
    return in;
}

// The baseline film has a year but no season, episode or edition.
MediaFileNameInput film(const QString& format = u"Plex"_s, const QString& platform = u"Plex"_s) {
    MediaFileNameInput in;
    in.title = u"Heat"_s;
    in.year = u"1995"_s;
    in.extension = u".mkv"_s;
    in.format = format;
    in.platform = platform;
    in.kind = MediaKind::Movie;
    return in;
}

struct NameCase {
    const char* what;
    MediaFileNameInput input;
    QString expected;
};

// Takes the input by value, so the change touches a copy, and returns it for use inside an
// initialiser. The callers' generic lambdas chain several assignments with the comma operator.
template <typename Change>
MediaFileNameInput with(MediaFileNameInput in, Change change) {
    change(in);
    return in;
}

// The format sets the separators: Plex joins parts with " - ", Scene puts dots between words and
// parts, and Windows puts dots between an episode's parts but keeps the spaces in its title. The
// platform sets how ranges, parts and editions are written: episodes 1 to 3 become E01E02E03 for
// Plex and E01-E03 for Kodi, and a Plex range up to 5000 is written as a range too, since listing
// it would overflow the name.
TEST(BuildMediaFileName, FollowsTheFormPlatformAndFacts) {
    // Season 0 stays S00, while a missing season becomes S01. An episode marker is cut from the
    // end of a show title unless nothing would remain, which is why "- E05" survives. An episode
    // title that holds a marker or has no letters is dropped whole, and letters of any script
    // count, as the Greek row shows. Capitalisation leaves the episode code and extension alone.
    // Parts that clean to nothing vanish with their separators and braces; a film with neither
    // title nor year gives an empty name.
    const std::vector<NameCase> cases{
        {"plex episode", episode(), u"The Expanse - S01E02 - Dulcinea.mkv"_s},
        {"scene episode", episode(u"Scene"_s), u"The.Expanse.S01E02.Dulcinea.mkv"_s},
        {"windows episode", episode(u"Windows"_s), u"The Expanse.S01E02.Dulcinea.mkv"_s},
        {"jellyfin episode", episode(u"Plex"_s, u"Jellyfin"_s), u"The Expanse - S01E02 - Dulcinea.mkv"_s},
        {"season 12", with(episode(), [](auto& i) { i.season = 12, i.episode = 7; }),
         u"The Expanse - S12E07 - Dulcinea.mkv"_s},
        {"special", with(episode(), [](auto& i) { i.season = 0; }), u"The Expanse - S00E02 - Dulcinea.mkv"_s},
        {"no season", with(episode(), [](auto& i) { i.season.reset(), i.episode = 3; }),
         u"The Expanse - S01E03 - Dulcinea.mkv"_s},
        {"three digits", with(episode(), [](auto& i) { i.episode = 104; }), u"The Expanse - S01E104 - Dulcinea.mkv"_s},
        {"plex multi", with(episode(), [](auto& i) { i.episode = 1, i.episodeEnd = 3; }),
         u"The Expanse - S01E01E02E03 - Dulcinea.mkv"_s},
        {"kodi multi", with(episode(u"Plex"_s, u"Kodi"_s), [](auto& i) { i.episode = 1, i.episodeEnd = 3; }),
         u"The Expanse - S01E01-E03 - Dulcinea.mkv"_s},
        {"end equals episode", with(episode(), [](auto& i) { i.episodeEnd = 2; }),
         u"The Expanse - S01E02 - Dulcinea.mkv"_s},
        {"huge plex range stays a range", with(episode(), [](auto& i) { i.episode = 1, i.episodeEnd = 5000; }),
         u"The Expanse - S01E01-E5000 - Dulcinea.mkv"_s},
        {"scene part", with(episode(u"Scene"_s), [](auto& i) { i.episode = 5, i.part = 2; }),
         u"The.Expanse.S01E05.Part2.Dulcinea.mkv"_s},
        {"plex part", with(episode(), [](auto& i) { i.episode = 5, i.part = 2; }),
         u"The Expanse - S01E05-pt2 - Dulcinea.mkv"_s},
        {"emby part", with(episode(u"Plex"_s, u"Emby"_s), [](auto& i) { i.episode = 5, i.part = 2; }),
         u"The Expanse - S01E05 - Part 2 - Dulcinea.mkv"_s},
        {"title with dash marker", with(episode(), [](auto& i) { i.title = u"Show - E05"_s; }),
         u"Show - S01E02 - Dulcinea.mkv"_s},
        {"title with code", with(episode(), [](auto& i) { i.title = u"Show.S01E05"_s; }),
         u"Show - S01E02 - Dulcinea.mkv"_s},
        {"title only a marker", with(episode(), [](auto& i) { i.title = u"- E05"_s; }),
         u"- E05 - S01E02 - Dulcinea.mkv"_s},
        {"episode title marker", with(episode(), [](auto& i) { i.episodeTitle = u"Show - e05"_s; }),
         u"The Expanse - S01E02.mkv"_s},
        {"episode title code", with(episode(), [](auto& i) { i.episodeTitle = u"s01e02"_s; }),
         u"The Expanse - S01E02.mkv"_s},
        {"episode title without letters", with(episode(), [](auto& i) { i.episodeTitle = u"12 - 3"_s; }),
         u"The Expanse - S01E02.mkv"_s},
        {"non-latin episode title", with(episode(), [](auto& i) { i.episodeTitle = u"Ψυχή"_s; }),
         u"The Expanse - S01E02 - Ψυχή.mkv"_s},
        {"windows jellyfin part",
         with(episode(u"Windows"_s, u"Jellyfin"_s), [](auto& i) { i.episode = 5, i.part = 2; }),
         u"The Expanse.S01E05 - Part 2.Dulcinea.mkv"_s},
        {"scene jellyfin multi",
         with(episode(u"Scene"_s, u"Jellyfin"_s), [](auto& i) { i.episode = 1, i.episodeEnd = 3; }),
         u"The.Expanse.S01E01-E03.Dulcinea.mkv"_s},
        {"windows film", film(u"Windows"_s), u"Heat (1995).mkv"_s},
        {"windows emby edition", with(film(u"Windows"_s, u"Emby"_s), [](auto& i) { i.edition = u"Extended"_s; }),
         u"Heat (1995) - Extended.mkv"_s},
        {"scene jellyfin edition",
         with(film(u"Scene"_s, u"Jellyfin"_s), [](auto& i) { i.edition = u"Extended Cut"_s; }),
         u"Heat.1995.Extended Cut.mkv"_s},
        {"plex film", film(), u"Heat (1995).mkv"_s},
        {"scene film", film(u"Scene"_s), u"Heat.1995.mkv"_s},
        {"film without year", with(film(), [](auto& i) { i.year.reset(); }), u"Heat.mkv"_s},
        {"plex edition", with(film(), [](auto& i) { i.edition = u"Director's Cut"_s; }),
         u"Heat (1995) {edition-Director's Cut}.mkv"_s},
        {"jellyfin edition", with(film(u"Plex"_s, u"Jellyfin"_s), [](auto& i) { i.edition = u"Director's Cut"_s; }),
         u"Heat (1995) - Director's Cut.mkv"_s},
        {"scene edition", with(film(u"Scene"_s), [](auto& i) { i.edition = u"Extended"_s; }),
         u"Heat.1995.Extended.mkv"_s},
        {"film ignores part and numbers", with(film(), [](auto& i) { i.part = 2, i.season = 1, i.episode = 4; }),
         u"Heat (1995).mkv"_s},
        {"film already ending in its extension", with(film(), [](auto& i) { i.year.reset(), i.title = u"Heat.MKV"_s; }),
         u"Heat.MKV"_s},
        {"title case",
         with(film(), [](auto& i) { i.title = u"the lord of the rings"_s, i.wordCapitalization = u"title_case"_s; }),
         u"The Lord of the Rings (1995).mkv"_s},
        {"title case french",
         with(film(),
              [](auto& i) {
                  // The region after fr does not stop the French small words from applying: du
                  // stays lower case, while Le is capitalised as the first word.
                  i.title = u"le retour du roi"_s, i.wordCapitalization = u"title_case"_s, i.language = u"fr-CA"_s;
              }),
         u"Le Retour du Roi (1995).mkv"_s},
        {"upper", with(episode(), [](auto& i) { i.wordCapitalization = u"upper"_s; }),
         u"THE EXPANSE - S01E02 - DULCINEA.mkv"_s},
        {"lower scene", with(episode(u"Scene"_s), [](auto& i) { i.wordCapitalization = u"lower"_s; }),
         u"the.expanse.S01E02.dulcinea.mkv"_s},
        {"unknown capitalisation", with(episode(), [](auto& i) { i.wordCapitalization = u"shout"_s; }),
         u"The Expanse - S01E02 - Dulcinea.mkv"_s},
        {"device name", with(film(), [](auto& i) { i.title = u"con"_s, i.year.reset(); }), u"con_.mkv"_s},
        {"hostile title", with(episode(), [](auto& i) { i.title = u"../../etc/passwd\u0000"_s; }),
         u"etcpasswd - S01E02 - Dulcinea.mkv"_s},
        {"hostile episode title", with(episode(), [](auto& i) { i.episodeTitle = u"A/B: \"C\""_s; }),
         u"The Expanse - S01E02 - AB C.mkv"_s},
        {"hostile edition", with(film(u"Plex"_s, u"Kodi"_s), [](auto& i) { i.edition = u"/.."_s; }),
         u"Heat (1995).mkv"_s},
        {"empty show keeps the code only", with(episode(u"Scene"_s), [](auto& i) { i.title = u"///"_s; }),
         u"S01E02.Dulcinea.mkv"_s},
        {"scene film without title", with(film(u"Scene"_s), [](auto& i) { i.title.clear(); }), u"1995.mkv"_s},
        {"nothing to call a film", with(film(), [](auto& i) { i.title = u"..."_s, i.year.reset(); }), QString()},
        {"emoji title", with(film(), [](auto& i) { i.title = u"Up \U0001F388"_s; }), u"Up \U0001F388 (1995).mkv"_s},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(buildMediaFileName(c.input), c.expected) << c.what;
    }
}

// Shortening has an order: the episode title is cut first and disappears before the code does, and
// the show or film title is cut when that is not enough. Code, year, edition and extension stay
// whole.
TEST(BuildMediaFileName, KeepsTheCodeYearAndExtensionWhenTitlesAreTooLong) {
    const QString long300 = QString(300, u'x');
    const QString emoji100 = QString(u"\U0001F600"_s).repeated(100);  // 400 bytes
    // The limit is in UTF-8 bytes, not in QString's UTF-16 units: one of these emoji is 2 units
    // but 4 bytes.
    auto bytes = [](const QString& name) { return name.toUtf8().size(); };

    const QString longEpisodeTitle = buildMediaFileName(with(episode(), [&](auto& i) { i.episodeTitle = long300; }));
    EXPECT_LE(bytes(longEpisodeTitle), kMaxNameBytes);
    EXPECT_TRUE(longEpisodeTitle.startsWith(u"The Expanse - S01E02 - xxx"_s)) << longEpisodeTitle.toStdString();
    EXPECT_TRUE(longEpisodeTitle.endsWith(u"x.mkv"_s)) << longEpisodeTitle.toStdString();

    const QString longShow = buildMediaFileName(with(episode(), [&](auto& i) { i.title = emoji100; }));
    EXPECT_LE(bytes(longShow), kMaxNameBytes);
    // The show title uses up the room, so the code is followed directly by the extension and
    // Dulcinea is gone.
    EXPECT_TRUE(longShow.endsWith(u" - S01E02.mkv"_s)) << longShow.toStdString();
    EXPECT_TRUE(longShow.startsWith(u"\U0001F600"_s));

    const QString longFilm = buildMediaFileName(with(film(), [&](auto& i) {
        i.title = emoji100;
        i.edition = u"Final Cut"_s;
    }));
    EXPECT_LE(bytes(longFilm), kMaxNameBytes);
    EXPECT_TRUE(longFilm.endsWith(u" (1995) {edition-Final Cut}.mkv"_s)) << longFilm.toStdString();
    // A cut through the four bytes of an emoji would decode to U+FFFD, the replacement character.
    EXPECT_FALSE(longFilm.contains(QChar(0xFFFD)));
}

TEST(BuildNameFromSettings, ReadsTheSnapshot) {
    NamingSettingsSnapshot settings;
    settings.format = u"Scene"_s;
    settings.platform = u"Kodi"_s;
    settings.language = u"fr-FR"_s;
    settings.wordCapitalization = u"title_case"_s;
    settings.moviesIncludeYear = false;
    settings.multiEpisodeTitleMode = u"none"_s;
    // The fields are filled by position: title, season, episode, last episode, episode title,
    // year, extension, part. With no episode number the input is named as a film.
    SettingsNameInput film{u"le retour du roi"_s, {}, {}, {}, {}, u"2003"_s, u".mkv"_s, {}};
    EXPECT_EQ(buildNameFromSettings(film, settings), u"Le.Retour.du.Roi.mkv"_s);
    settings.moviesIncludeYear = true;
    EXPECT_EQ(buildNameFromSettings(film, settings), u"Le.Retour.du.Roi.2003.mkv"_s);

    // An episode's name leaves out the year although the setting for films is on. Kodi writes the
    // two episodes as a range, and the mode none drops the title pilot because more than one
    // episode is covered.
    SettingsNameInput twoEpisodes{u"show"_s, 2, 1, 2, u"pilot"_s, u"2003"_s, u".mkv"_s, 1};
    EXPECT_EQ(buildNameFromSettings(twoEpisodes, settings), u"Show.S02E01-E02.Part1.mkv"_s);
    settings.multiEpisodeTitleMode = u"first"_s;
    EXPECT_EQ(buildNameFromSettings(twoEpisodes, settings), u"Show.S02E01-E02.Part1.Pilot.mkv"_s);
    // An episode number without a season is enough to be named as an episode, in season 1.
    SettingsNameInput oneEpisode{u"show"_s, std::nullopt, 4, {}, u"pilot"_s, {}, u".mkv"_s, {}};
    EXPECT_EQ(buildNameFromSettings(oneEpisode, settings), u"Show.S01E04.Pilot.mkv"_s);
}

TEST(CapitalizeName, AppliesTheModeThenSceneDots) {
    EXPECT_EQ(capitalizeName(QString(), u"Scene"_s, u"en"_s, u"upper"_s), QString());
    // Title case raises the first letter and leaves the rest, so mcDONALD becomes McDONALD. The
    // unknown language xx still keeps the English small words of and the in lower case.
    EXPECT_EQ(capitalizeName(u"mcDONALD of the year"_s, u"Plex"_s, u"xx"_s, u"title_case"_s),
              u"McDONALD of the Year"_s);
    // Each space turns into its own dot, so two spaces give two dots; without a mode the case
    // stays as it was.
    EXPECT_EQ(capitalizeName(u"a  tale"_s, u"Scene"_s), u"a..tale"_s);
    // The region may follow an underscore as well as a hyphen.
    EXPECT_EQ(capitalizeName(u"la casa de los sueños"_s, u"Plex"_s, u"es_MX"_s, u"title_case"_s),
              u"La Casa de los Sueños"_s);
}

}  // namespace
}  // namespace vlx
