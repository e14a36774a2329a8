// Name agreement of look-ups: the match keys with and without dressing,
// dressed agreement, non-Latin names confirmed in the languages of their
// script, and the display name stored for a chosen record.
#include "app/identify/name_agreement.h"
#include "tests/catalog/qt_printing.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vlx {
namespace {

using vlx::test::str;

TEST(NameAgreementKeys, MatchKeysReadAmpersandsApostrophesAndDigitSeparators) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Grey's Anatomy", "greys anatomy"},
        {"Greys Anatomy", "greys anatomy"},
        {"Law & Order", "law and order"},
        {"Marvel’s Agents", "marvels agents"},
        {"9/11", "911"},
        {"10 : 30 Express", "1030 express"},
        {"1.5 Degrees", "15 degrees"},
        {"Mr. Robot", "mr robot"},
        {"", ""},
        {"!!!", ""},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(seriesMatchKey(str(text)), str(key)) << text;
}

TEST(NameAgreementKeys, StrippedKeysDropTheDressing) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"The Office (US)", "office"},
        {"Doctor Who 2005", "doctor who"},
        {"11.22.63", "112263"},
        {"The 100", "100"},
        {"Shameless 2011 (US)", "shameless"},
        {"2 Broke Girls", "broke girls"},
        {"The 4400", "4400"},
        {"  A Man Called Ove ", "man called ove"},
        {"2005", "2005"},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(strippedTitleKey(str(text)), str(key)) << text;
}

TEST(NameAgreementKeys, DressedTitlesAgreeOnceTheDressingIsGone) {
    struct Case {
        const char* file;
        const char* result;
        bool agree;
    };
    const std::vector<Case> cases{
        {"The Office", "Office (US)", true},
        {"Ghosts 2019", "Ghosts", true},
        {"Greys Anatomy", "Grey's Anatomy", true},
        {"Spider Man", "Spiderman", true},
        {"24 Hours", "48 Hours", false},
        {"2 Broke Girls", "3 Broke Girls", false},
        {"Season 2", "Season 3", false},
        {"The 4400", "4400", true},
        {"", "", false},
        {"Breaking Point", "Breaking Bad", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dressedTitlesAgree(str(c.file), str(c.result)), c.agree) << c.file;
}

TEST(NameAgreementKeys, NonLatinLettersAreLettersOfOtherScripts) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"Café Society", false},      {"Ørnen", false},   {"2019 - 10", false}, {"港の朝", true},
        {"Мастер и Маргарита", true}, {"Ghosts Γ", true},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(hasNonLatinLetter(str(text)), expected) << text;
}

TEST(NameAgreementKeys, NativeScoresNeedEqualKeysOrASingleDressedResult) {
    EXPECT_EQ(nativeNameScore(3)(str("Grey's Anatomy"), str("Greys Anatomy")), 100);
    EXPECT_EQ(nativeNameScore(3)(str("The Office"), str("Office (US)")), 0);
    EXPECT_EQ(nativeNameScore(1)(str("The Office"), str("Office (US)")), 100);
    EXPECT_EQ(nativeNameScore(1)(str("!!!"), str("!!!")), 0);
}

// A record fetch that answers from a table of replies and lists what it was asked.
struct ScriptedFetch {
    std::map<std::pair<qint64, QString>, Json> records;
    std::set<std::pair<qint64, QString>> failing;
    std::vector<QString> asked;

    NativeRecordFetch fetch() {
        return [this](qint64 id, const QString& language) -> std::optional<NativeRecord> {
            asked.push_back(QStringLiteral("%1:%2").arg(id).arg(language));
            if (failing.contains({id, language})) throw std::runtime_error("service unreachable");
            const auto found = records.find({id, language});
            if (found == records.end()) return std::nullopt;
            return nativeRecordOf(recordHeadingOf(found->second));
        };
    }
};

// The search hits' ids as the Switching Yard reads them ("tvdb_id", "id" or "tvdbId").
std::vector<std::optional<qint64>> anyIdsOf(const Json& hits) {
    std::vector<std::optional<qint64>> ids;
    for (const Json& hit : hits) ids.push_back(searchHitRecordOf(hit).anyId.wholeNumber());
    return ids;
}

TEST(NativeLanguageConfirmation, TheFirstResultWhoseNameScoresWinsWithoutFurtherLanguages) {
    const QString name = str("Мастер и Маргарита");
    const auto results =
        anyIdsOf(Json::array({Json{{"tvdb_id", 11}}, Json{{"id", "12"}}, Json{{"tvdbId", 13}}, Json{{"tvdb_id", 14}}}));
    ScriptedFetch service;
    service.records[{11, str("rus")}] = Json{{"name", "Другое"}};
    service.records[{12, str("rus")}] = Json{{"title", " Мастер и Маргарита "}};
    service.records[{13, str("ukr")}] = Json{{"name", "Мастер и Маргарита"}};
    service.records[{14, str("rus")}] = Json{{"name", "Мастер и Маргарита"}};

    const auto confirmed = pickByNativeLanguage(name, results, nativeNameScore(4), service.fetch(), 100);

    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(confirmed->id, 12);
    EXPECT_EQ(confirmed->language, QStringLiteral("rus"));
    EXPECT_EQ(confirmed->fetchedName, name);
    EXPECT_EQ(confirmed->score, 100);
    // Only the first 3 results, and no Ukrainian fetch once Russian scored.
    EXPECT_EQ(service.asked,
              (std::vector<QString>{QStringLiteral("11:rus"), QStringLiteral("11:ukr"), QStringLiteral("12:rus"),
                                    QStringLiteral("13:rus"), QStringLiteral("13:ukr")}));
}

TEST(NativeLanguageConfirmation, FailingFetchesAndLatinNamesConfirmNothing) {
    const auto results = anyIdsOf(Json::array({Json{{"tvdb_id", 21}}, Json{{"tvdb_id", 0}}, Json{{"name", "no id"}}}));
    ScriptedFetch service;
    service.failing = {{21, str("jpn")}};
    service.records[{21, str("zho")}] = Json{{"name", "港の夜"}};
    EXPECT_EQ(pickByNativeLanguage(str("港の朝"), results, nativeNameScore(3), service.fetch(), 100), std::nullopt);
    EXPECT_EQ(service.asked, (std::vector<QString>{QStringLiteral("21:jpn")}));

    // Han alone tries Chinese, then Japanese after a failure.
    service.asked.clear();
    service.failing = {{21, str("zho")}};
    service.records[{21, str("jpn")}] = Json{{"name", "港"}};
    const auto han = pickByNativeLanguage(str("港"), results, nativeNameScore(3), service.fetch(), 100);
    ASSERT_TRUE(han.has_value());
    EXPECT_EQ(han->language, QStringLiteral("jpn"));

    service.asked.clear();
    EXPECT_EQ(pickByNativeLanguage(str("Harbour"), results, nativeNameScore(3), service.fetch()), std::nullopt);
    EXPECT_TRUE(service.asked.empty());
}

TEST(DisplayNames, TheMetadataLanguageThenTheMatchedNameWhenThePrimaryIsBorrowed) {
    const Json translated = Json::parse(R"({"name": "Kaze no Machi", "primary_language": "jpn",
        "translations": {"eng": "Town of Wind", "fra": "Kaze no Machi", "jpn": "風の町", "deu": "Windstadt"}})");
    const Json borrowed = Json::parse(R"({"name": "Kaze no Machi", "primary_language": "jpn",
        "translations": {"fra": "Kaze no Machi", "jpn": "風の町", "deu": "Windstadt"}})");
    struct Case {
        const char* what;
        const Json* record;
        const char* matched;
        bool ownLanguage;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"translation in the metadata language", &translated, "Something Else", false, "Town of Wind"},
        {"own-language titles: the primary name", &translated, "Something Else", true, "Kaze no Machi"},
        {"borrowed primary name: the matched name", &borrowed, "Wind Town", false, "Wind Town"},
        {"matched name is a third language's", &borrowed, "Windstadt", false, "Kaze no Machi"},
        {"no matched name", &borrowed, "  ", false, "Kaze no Machi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDisplayName(searchHitNamesOf(*c.record), str(c.matched), QStringLiteral("eng"), c.ownLanguage),
                  str(c.expected))
            << c.what;

    const SearchHitNames nameless = searchHitNamesOf(Json::object());
    EXPECT_EQ(chooseDisplayName(nameless, {}, QStringLiteral("eng"), false), QString());
    EXPECT_EQ(displayNameOrFallback(nameless, str("Matched"), str("File"), QStringLiteral("eng"), false), str("Matched"));
    EXPECT_EQ(displayNameOrFallback(nameless, {}, str("File"), QStringLiteral("eng"), false), str("File"));
}

}  // namespace
}  // namespace vlx
