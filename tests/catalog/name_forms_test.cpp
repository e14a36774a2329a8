// The parser over the tables of name forms: each case checks only the keys it names.
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "tests/catalog/case_kind.h"
#include "tests/catalog/name_form_cases.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using vlx::name_forms::NameFormCase;

// Runs one parameterised test body over several tables of name forms. A row gives a path, a type
// and a JSON object of expected keys; the body parses the path, turns the result into JSON through
// its text form, and compares key by key. The suites at the end bind one table each to that body,
// so a new row in a bound table needs no change here, while a new table needs its own line.
class NameForm : public ::testing::TestWithParam<NameFormCase> {};

TEST_P(NameForm, ReadsTheKeysAPersonWouldRead) {
    const QString path = QString::fromUtf8(GetParam().path);
    const QString type = QString::fromUtf8(GetParam().type);
    const std::optional<vlx::MediaKind> kind = vlx::test::caseKind(type);
    const QString parsedText = vlx::parseMediaName(vlx::lastPathSegment(path), path, kind).toJson();
    const nlohmann::json parsed = nlohmann::json::parse(parsedText.toStdString());
    const nlohmann::json expected = nlohmann::json::parse(GetParam().expected);
    // Expected keys drive the loop, so a row whose object is empty passes without checking
    // anything beyond the parsing itself.
    for (const auto& [key, value] : expected.items()) {
        // A key absent from the parsed object reads as null, so a row can expect null to say that
        // a key must not be filled. EXPECT keeps the loop going, and one run reports each wrong
        // key of the row.
        EXPECT_EQ(parsed.value(key, nlohmann::json()), value) << key << " of " << parsedText.toStdString();
    }
}

// The first argument becomes the prefix of the test's name and must differ between these lines.
// Rows are numbered by position.
INSTANTIATE_TEST_SUITE_P(YearSeasons, NameForm, ::testing::ValuesIn(vlx::name_forms::kYearSeasons));
INSTANTIATE_TEST_SUITE_P(MultiEpisodes, NameForm, ::testing::ValuesIn(vlx::name_forms::kMultiEpisodes));
INSTANTIATE_TEST_SUITE_P(Anime, NameForm, ::testing::ValuesIn(vlx::name_forms::kAnime));
INSTANTIATE_TEST_SUITE_P(BareNumbers, NameForm, ::testing::ValuesIn(vlx::name_forms::kBareNumbers));
INSTANTIATE_TEST_SUITE_P(SeasonPacks, NameForm, ::testing::ValuesIn(vlx::name_forms::kSeasonPacks));
INSTANTIATE_TEST_SUITE_P(Extras, NameForm, ::testing::ValuesIn(vlx::name_forms::kExtras));
INSTANTIATE_TEST_SUITE_P(JunkWords, NameForm, ::testing::ValuesIn(vlx::name_forms::kJunkWords));
INSTANTIATE_TEST_SUITE_P(ReleaseCodes, NameForm, ::testing::ValuesIn(vlx::name_forms::kReleaseCodes));
INSTANTIATE_TEST_SUITE_P(Qualifiers, NameForm, ::testing::ValuesIn(vlx::name_forms::kQualifiers));
INSTANTIATE_TEST_SUITE_P(GroupPrefixes, NameForm, ::testing::ValuesIn(vlx::name_forms::kGroupPrefixes));
INSTANTIATE_TEST_SUITE_P(ReleaseWords, NameForm, ::testing::ValuesIn(vlx::name_forms::kReleaseWords));
INSTANTIATE_TEST_SUITE_P(NamelessFiles, NameForm, ::testing::ValuesIn(vlx::name_forms::kNamelessFiles));
INSTANTIATE_TEST_SUITE_P(LeadingNumbering, NameForm, ::testing::ValuesIn(vlx::name_forms::kLeadingNumbering));
INSTANTIATE_TEST_SUITE_P(FansubNumbers, NameForm, ::testing::ValuesIn(vlx::name_forms::kFansubNumbers));
INSTANTIATE_TEST_SUITE_P(PictureSizes, NameForm, ::testing::ValuesIn(vlx::name_forms::kPictureSizes));

}  // namespace
