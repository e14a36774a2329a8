// What the name chooser offers and decides: the titles it lists, the
// reasons to doubt a match, the requests of the show and film pages, and
// what "Use this name" asks for.
#include "app/identify/chosen_names/name_choices.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(NameChoicesTest, OffersEachOtherTitleOnceWithoutTheServiceName) {
    Json english = Json::parse(R"({
        "name": "Café Fragments", "localized_name": "Café Fragments", "primary_name": "Les Éclats du Café",
        "originalLanguage": "fra",
        "aliases": [{"language": "ENG", "name": "cafe fragments"}, {"language": "deu", "name": "Kaffeesplitter"},
                    "LES ÉCLATS DU CAFÉ", {"language": "english", "name": "Coffee Shards"}, "con", "?!"]
    })");
    const RecordHeading heading = recordHeadingOf(english);
    // The second argument is a preferred name. It becomes the service name here even though the
    // record's own localized name is "Café Fragments".
    const auto offered = buildNameCandidates(&heading, u"Les Éclats du Café"_s);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->serviceName, u"Les Éclats du Café"_s);
    // The original title and the alias in capitals both equal the service name once case is
    // ignored, so neither is offered. Accents do count, which keeps "cafe fragments" beside "Café
    // Fragments". The alias "con", a Windows device name, and "?!" are dropped as well. "english"
    // is not a three-letter code, so "Coffee Shards" has no language.
    const std::vector<NameCandidate> expected{
        {u"Café Fragments"_s, u"english"_s, u"eng"_s},
        {u"cafe fragments"_s, u"alias"_s, u"eng"_s},
        {u"Kaffeesplitter"_s, u"alias"_s, u"deu"_s},
        {u"Coffee Shards"_s, u"alias"_s, std::nullopt},
    };
    EXPECT_EQ(offered->candidates, expected);
}

TEST(NameChoicesTest, OffersAtMostTwentyAliasesAndNeedsAServiceName) {
    Json english = Json::parse(R"({"name": "Harbour Lights", "primary_name": "Harbour Lights",
                                   "originalLanguage": "eng", "aliases": []})");
    // Of the 25 aliases, numbers 0 to 19 are offered. The English and original titles equal the
    // service name and take no place in the list, so all 20 entries are aliases.
    for (int i = 0; i < 25; ++i) english["aliases"].push_back("Alias " + std::to_string(i));
    const RecordHeading heading = recordHeadingOf(english);
    const auto offered = buildNameCandidates(&heading, std::nullopt);
    ASSERT_TRUE(offered.has_value());
    ASSERT_EQ(offered->candidates.size(), 20u);
    EXPECT_EQ(offered->candidates.back().name, u"Alias 19"_s);

    // The record's name is blank and no preferred name is given, so there is no service name and
    // nothing is offered, even though an alias exists.
    const RecordHeading nameless = recordHeadingOf(Json::parse(R"({"name": " ", "aliases": ["Something"]})"));
    EXPECT_EQ(buildNameCandidates(&nameless, std::nullopt), std::nullopt);
    // With no record at all, a preferred name is still enough: it comes back as the service name
    // with an empty list.
    EXPECT_EQ(buildNameCandidates(nullptr, u"Preferred"_s), (NameCandidates{u"Preferred"_s, {}}));
}

TEST(NameChoicesTest, TheServiceNameAndAliasesAreReadByTheirOwnRules) {
    // An empty serviceName means that no offer is made at all. In the alias row the number 1984
    // becomes text, while null and the entry without a name give no candidate; "it4" has three
    // characters but not three letters, so its language is dropped.
    const struct {
        const char* record;
        std::optional<QString> serviceName;
        std::vector<NameCandidate> candidates;
    } cases[] = {
        // A blank localized name passes to the name; a present name wins over the title.
        {R"({"localized_name": " ", "name": "Harbour", "title": "Other"})", u"Harbour"_s, {}},
        {R"({"name": null, "title": "Harbour"})", u"Harbour"_s, {}},
        // A name that is there but blank is not passed over for the title.
        {R"({"name": "", "title": "Harbour"})", std::nullopt, {}},
        {R"(["Harbour"])", std::nullopt, {}},
        // Alias languages are three letters, in any case; other entries are read as their text.
        {R"({"name": "Harbour", "aliases": [{"name": "Hafen", "language": "DEU"}, {"name": "Port", "language": "fr"},
                                            {"name": "Porto", "language": "it4"}, 1984, null, {"title": "Nameless"}]})",
         u"Harbour"_s,
         {{u"Hafen"_s, u"alias"_s, u"deu"_s},
          {u"Port"_s, u"alias"_s, std::nullopt},
          {u"Porto"_s, u"alias"_s, std::nullopt},
          {u"1984"_s, u"alias"_s, std::nullopt}}},
        // The localized name comes before the name; the original one carries the original language.
        {R"({"name": "Harbour", "localized_name": "Harbour Lights", "primary_name": "Hafenlichter",
             "originalLanguage": " DEU "})",
         u"Harbour Lights"_s,
         {{u"Hafenlichter"_s, u"original"_s, u"deu"_s}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const RecordHeading heading = recordHeadingOf(Json::parse(c.record));
        const auto offered = buildNameCandidates(&heading, std::nullopt);
        // Reduces the offer to its service name, so one comparison covers both outcomes: no offer,
        // or an offer under the expected name.
        EXPECT_EQ(offered ? std::optional<QString>(offered->serviceName) : std::nullopt, c.serviceName);
        if (offered) {
            EXPECT_EQ(offered->candidates, c.candidates);
        }
    }
}

TEST(NameChoicesTest, RowSubtitlesNameTheOriginAndLanguage) {
    // The name itself plays no part in the subtitle. An "english" candidate reads just "English"
    // and doesn't repeat its language, and a code without a known name, such as "qqx", is shown in
    // capitals.
    const struct {
        NameCandidate candidate;
        QString subtitle;
    } cases[] = {
        {{u"a"_s, u"english"_s, u"eng"_s}, u"English"_s},
        {{u"a"_s, u"original"_s, std::nullopt}, u"Original language"_s},
        {{u"a"_s, u"original"_s, u"fra"_s}, u"Original, French"_s},
        {{u"a"_s, u"original"_s, u"qqx"_s}, u"Original, QQX"_s},
        {{u"a"_s, u"alias"_s, std::nullopt}, u"Also known as"_s},
        {{u"a"_s, u"alias"_s, u"ger"_s}, u"Also known as, German"_s},
        {{u"a"_s, u"typed"_s, std::nullopt}, u"A name you typed"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(nameChoiceSubtitle(c.candidate), c.subtitle);
}

TEST(NameChoicesTest, LanguageCodesReadAsTheirEnglishNamesOrAsTheCodeInCapitals) {
    // Codes are trimmed and matched in any case. French has two three-letter codes, "fre" and
    // "fra", and both must work. "und" is shown as its code, and an empty code gives an empty
    // name, not a blank label in capitals.
    const struct {
        QString code;
        QString name;
    } cases[] = {
        {u"eng"_s, u"English"_s},       {u" ENG "_s, u"English"_s},  {u"fre"_s, u"French"_s},
        {u"fra"_s, u"French"_s},        {u"nob"_s, u"Norwegian Bokmål"_s},
        {u"zxx"_s, u"No linguistic content"_s},                      {u"und"_s, u"UND"_s},
        {u" pt-br"_s, u"PT-BR"_s},      {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(languageName(c.code), c.name) << c.code.toStdString();
}

TEST(NameChoicesTest, DoubtsComeFromYearsAndConfidenceUnlessTheUserConfirmed) {
    // The arguments are the year in the file name, whether the user confirmed the match, the
    // confidence, and the year of the match. The year doubt comes before the confidence doubt.
    EXPECT_EQ(matchWarningsOf(1999, false, 45, 2001),
              (QStringList{u"the file says 1999, the match is 2001"_s, u"VLX is 45% sure of this match"_s}));
    EXPECT_EQ(matchWarningsOf(1999, true, 45, 2001), QStringList());
    // Equal years and a confidence of 60 raise no doubt, whereas 45 does above. A missing file
    // year or confidence raises none either.
    EXPECT_EQ(matchWarningsOf(2001, false, 60, 2001), QStringList());
    EXPECT_EQ(matchWarningsOf(std::nullopt, false, std::nullopt, 2001), QStringList());

    LibraryMovie film;
    // The file year is read from the file name, 1999, and compared with the film's year, 2001.
    // With the confidence of 45 that makes two doubts.
    film.fileName = u"Northern.Signal.1999.mkv"_s;
    film.year = u"2001"_s;
    film.matchConfidence = 45;
    EXPECT_EQ(filmMatchDoubts(film).size(), 2);
    // A match source of "user" counts as confirmed and silences both doubts, though the years
    // still differ.
    film.matchSource = u"user"_s;
    EXPECT_EQ(filmMatchDoubts(film), QStringList());
}

TEST(NameChoicesTest, TheFilmRequestNeedsAMatchedFilmWithAnId) {
    LibraryMovie film;
    film.filePath = u"/films/Cold Harbour (2011).mkv"_s;
    film.fileName = u"Cold Harbour (2011).mkv"_s;
    film.tmdbId = 5002;
    film.year = u" 2011 "_s;
    film.matchStatus = u"Matched"_s;
    // The title is the file name without its extension, and the year is trimmed from " 2011 " to
    // "2011".
    EXPECT_EQ(filmNameRequest(film), (ChosenNameRequest{u"movie"_s, u"Cold Harbour (2011)"_s, std::nullopt, 5002,
                                                        u"/films/Cold Harbour (2011).mkv"_s, u"2011"_s}));
    // The id is still set, so the status alone is what stops the request.
    film.matchStatus = u"Unknown"_s;
    EXPECT_EQ(filmNameRequest(film), std::nullopt);
}

TEST(NameChoicesTest, UseThisNameAsksForWhatTheChoiceMeans) {
    // The name now in force, "Lanterns", which is also the first candidate in the list below.
    // Choosing it again by either route must change nothing.
    TitleOverrideRow current;
    current.name = u"Lanterns"_s;
    current.origin = u"alias"_s;
    const NameCandidates loaded{u"Harbour Lights"_s,
                                {{u"Lanterns"_s, u"alias"_s, u"eng"_s}, {u"Phares"_s, u"original"_s, u"fra"_s}}};
    // The decision is one of three things: nothing to change, a choice to store, or a message for
    // the user. "choice:1" is a zero-based index into the candidates and so means "Phares", whose
    // origin goes along with it. Going back to the service name is a change only when another name
    // is in force, and is the one choice with its flag set. Typed text is trimmed before it is
    // compared, and the message for empty text mentions the list only when candidates are loaded.
    const struct {
        QString choice;
        std::optional<NameCandidates> candidates;
        QString typed;
        std::optional<TitleOverrideRow> current;
        NameChoiceDecision decision;
    } cases[] = {
        {u"service"_s, loaded, u""_s, std::nullopt, NothingToChange{}},
        {u"service"_s, loaded, u""_s, current, NameChoice{std::nullopt, std::nullopt, true}},
        {u"choice:0"_s, loaded, u""_s, current, NothingToChange{}},
        {u"choice:1"_s, loaded, u""_s, current, NameChoice{u"Phares"_s, u"original"_s, false}},
        {u"typed"_s, loaded, u" Lanterns "_s, current, NothingToChange{}},
        {u"typed"_s, loaded, u"Beacon"_s, current, NameChoice{u"Beacon"_s, u"typed"_s, false}},
        {u"typed"_s, loaded, u""_s, std::nullopt, u"Type a name, or pick one from the list."_s},
        {u"typed"_s, std::nullopt, u""_s, std::nullopt, u"Type a name."_s},
        {u"typed"_s, std::nullopt, u"aux"_s, std::nullopt,
         uR"t(A folder cannot be called "aux": Windows keeps that name for a device. Choose another name.)t"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.choice + u" " + c.typed).toStdString());
        EXPECT_EQ(decideNameChoice(c.choice, c.candidates, c.typed, c.current), c.decision);
    }
}

}  // namespace
}  // namespace vlx
