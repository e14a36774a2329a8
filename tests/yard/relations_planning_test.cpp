/*
 * Checks how a derived file, such as a subtitle, transcode or poster, is named after its parent
 * and how the user picks which ones to rename. The first half feeds planDerivedName a child path,
 * a new stem and a relation, and compares the plan it gives, or the lack of one. The second half
 * puts ready-made plans into candidates and hands those to DerivedFilesChoice, which holds the
 * ticked files and the typed confirmation. The texts and the permission to rename are then read
 * back from that state. Everything runs on values in memory, and paths such as /m/Old.srt are only
 * text.
 */
#include "app/yard/relations/derived_files_choice.h"
#include "app/yard/relations/derived_names.h"

#include <gtest/gtest.h>

#include <optional>

namespace vlx {
namespace {

// Sets just the kind and the tags, so rows of the table differ in nothing else on the relation.
// Leaving out tagsJson stands for a relation with no stored tags, which is the case where the plan
// has to read the child's own name.
MediaRelation relationOf(const char* kind, std::optional<QString> tagsJson = std::nullopt) {
    MediaRelation relation;
    relation.id = 7;
    relation.relationKind = QString::fromLatin1(kind);
    relation.variantTagsJson = std::move(tagsJson);
    return relation;
}

// One row of the table: the input to planDerivedName and the plan expected from it. No tags and
// tags that are not JSON are separate inputs, and both have to be survived.
struct PlanCase {
    const char* what;
    const char* kind;
    std::optional<QString> tags;
    const char* childPath;
    const char* stem;
    std::optional<const char*> newName;  // none: no plan
    // None beside a new name means the plan must carry no label. In a row without a plan it is not
    // looked at.
    std::optional<const char*> label;
};

// Each PlanCase runs as a test of its own, so one failing row does not stop the others.
class DerivedNamePlanning : public ::testing::TestWithParam<PlanCase> {};

TEST_P(DerivedNamePlanning, GivesTheChildsNewNameInItsFolder) {
    const PlanCase& given = GetParam();
    const auto plan = planDerivedName(QString::fromUtf8(given.childPath), QString::fromUtf8(given.stem),
                                      relationOf(given.kind, given.tags));
    if (!given.newName) {
        // The message is evaluated only when the expectation fails, which is exactly when there is
        // a plan, so newName is not read from an empty optional.
        EXPECT_FALSE(plan.has_value()) << plan->newName.toStdString();
        return;
    }
    // Stops the test here when there is no plan, because the lines below dereference it.
    ASSERT_TRUE(plan.has_value());
    // The plan keeps the child's full old path and gives the new name without a folder: /m/Old.srt
    // goes with New.de.srt. The file therefore stays in its folder.
    EXPECT_EQ(plan->path, QString::fromUtf8(given.childPath));
    EXPECT_EQ(plan->newName, QString::fromUtf8(*given.newName));
    EXPECT_EQ(plan->relationKind, QString::fromLatin1(given.kind));
    // Both sides are optionals, so a missing label has to be missing in the plan too, and an empty
    // string would not pass for it.
    EXPECT_EQ(plan->label, given.label ? std::optional(QString::fromUtf8(*given.label)) : std::nullopt);
}

// Wraps the text as it is, without parsing it, so a row can also store something that is not JSON.
const auto tags = [](const char* json) { return std::optional<QString>(QString::fromUtf8(json)); };

// The language comes from the tag if it is one, trimmed (" de " gives de), and otherwise from the
// name: "e n" is refused, so Old.fr.srt gives fr. Marks are lower-cased: Old.EN.forced.srt becomes
// New.en.forced.srt. Screenshots keep their number: Show-screenshot12.png becomes New-thumb12.png.
// A missing extension means no plan, except for an NFO, which gets .nfo. A blank stem, a stem with
// a slash and an unknown kind give no plan either, while a language tag with slashes is just
// dropped.
INSTANTIATE_TEST_SUITE_P(
    EachKind, DerivedNamePlanning,
    ::testing::Values(
        PlanCase{"subtitle language from its tag", kSubtitleOf, tags(R"({"language":" de "})"), "/m/Old.srt", "New",
                 "New.de.srt", "language: de"},
        PlanCase{"subtitle language and forced from its name", kSubtitleOf, std::nullopt, "/m/Old.EN.forced.srt", "New",
                 "New.en.forced.srt", "language: en, forced"},
        PlanCase{"subtitle forced from its tag, no language", kSubtitleOf, tags(R"({"forced":true})"), "/m/Old.srt",
                 "New", "New.forced.srt", "forced"},
        PlanCase{"subtitle tag that is no language, so the name's", kSubtitleOf, tags(R"({"language":"e n"})"),
                 "/m/Old.fr.srt", "New", "New.fr.srt", "language: fr"},
        PlanCase{"subtitle with nothing known", kSubtitleOf, tags("not json"), "/m/Old.srt", "New", "New.srt",
                 std::nullopt},
        PlanCase{"transcode resolution from its tag", kTranscodeOf, tags(R"({"resolution":"720p"})"), "/m/Old.mkv",
                 "New", "New.720p.mkv", "720p"},
        PlanCase{"transcode tag from its name", kTranscodeOf, std::nullopt, "/m/Old.HDR.mp4", "New", "New.hdr.mp4",
                 "hdr"},
        PlanCase{"transcode without a tag", kTranscodeOf, std::nullopt, "/m/Old.x.mp4", "New", "New.mp4", std::nullopt},
        PlanCase{"poster", kPosterFor, std::nullopt, "/m/cover.jpg", "New", "New-poster.jpg", "poster"},
        PlanCase{"thumbnail", kThumbnailFor, std::nullopt, "/m/a.png", "New", "New-thumb.png", "thumb"},
        PlanCase{"numbered screenshot", kScreenshotFor, std::nullopt, "/m/Show-screenshot12.png", "New",
                 "New-thumb12.png", "thumb12"},
        PlanCase{"numbered thumb in other case", kScreenshotFor, std::nullopt, "/m/Show-THUMB3.png", "New",
                 "New-thumb3.png", "thumb3"},
        PlanCase{"unnumbered screenshot", kScreenshotFor, std::nullopt, "/m/cover.jpg", "New", "New-thumb.jpg",
                 "thumb"},
        PlanCase{"NFO", kNfoFor, std::nullopt, "/m/old.nfo", "New", "New.nfo", std::nullopt},
        PlanCase{"NFO without an extension", kNfoFor, std::nullopt, "/m/info", "New", "New.nfo", std::nullopt},
        PlanCase{"stem trimmed", kNfoFor, std::nullopt, "/m/old.nfo", "  New ", "New.nfo", std::nullopt},
        PlanCase{"poster without an extension", kPosterFor, std::nullopt, "/m/cover", "New", std::nullopt,
                 std::nullopt},
        PlanCase{"subtitle without an extension", kSubtitleOf, std::nullopt, "/m/.hidden", "New", std::nullopt,
                 std::nullopt},
        PlanCase{"transcode without an extension", kTranscodeOf, std::nullopt, "/m/Old", "New", std::nullopt,
                 std::nullopt},
        PlanCase{"stem blank after trimming", kNfoFor, std::nullopt, "/m/old.nfo", "   ", std::nullopt, std::nullopt},
        PlanCase{"unknown kind", "made_from", std::nullopt, "/m/a.srt", "New", std::nullopt, std::nullopt},
        PlanCase{"a language tag that would leave the folder is not used", kSubtitleOf,
                 tags(R"({"language":"x/../../y"})"), "/m/Old.srt", "New", "New.srt", std::nullopt},
        PlanCase{"a subtitle under a stem that holds a folder", kSubtitleOf, std::nullopt, "/m/Old.en.srt", "x/New",
                 std::nullopt, std::nullopt}));

// A kind with no label of its own comes back unchanged. The same made_from gets no plan in the
// table above, yet it can still be shown.
TEST(RelationKindLabels, NameEachKindAndLeaveOthersAsTheyAre) {
    const std::pair<const char*, const char*> cases[] = {
        {kSubtitleOf, "Subtitle"},  {kTranscodeOf, "Transcode"},  {kNfoFor, "Metadata (NFO)"},
        {kPosterFor, "Poster"},     {kThumbnailFor, "Thumbnail"}, {kScreenshotFor, "Screenshot"},
        {"made_from", "made_from"},
    };
    for (const auto& [kind, label] : cases)
        EXPECT_EQ(relationKindLabel(QString::fromLatin1(kind)), QString::fromUtf8(label)) << kind;
}

// Tests both sides of the limit: 20 files are still an ordinary cascade, 21 are a large one.
TEST(LargeCascade, BeginsAboveTwentyFiles) {
    EXPECT_FALSE(isLargeCascade(20));
    EXPECT_TRUE(isLargeCascade(21));
}

// Makes candidates with relation ids 1 to count, so tests can name a file by its position. Index 2
// gives relation 2 and a plan from /m/2.srt to Show.2.srt. The second id starts at 101, so that
// the two ids cannot be mixed up unnoticed.
std::vector<CascadeCandidate> candidates(int count) {
    std::vector<CascadeCandidate> made;
    for (int index = 1; index <= count; ++index) {
        made.push_back(CascadeCandidate{
            index, 100 + index,
            DerivedNamePlan{QStringLiteral("/m/%1.srt").arg(index), QStringLiteral("Show.%1.srt").arg(index),
                            QString::fromLatin1(kSubtitleOf), std::nullopt}});
    }
    return made;
}

// The intro counts the candidates, the button counts the ticked ones. All files start ticked,
// which is why the button says 1 file before setChosen was ever called.
TEST(DerivedFilesChoiceTexts, CountFilesInTheSingularAndPlural) {
    DerivedFilesChoice one(candidates(1), QStringLiteral("Show S01E02"), false);
    EXPECT_EQ(one.introText(), QStringLiteral("1 derived file can be renamed alongside \"Show S01E02\". Uncheck any "
                                              "you want to keep with their current name."));
    EXPECT_EQ(one.renameButtonText(), QStringLiteral("Rename 1 file"));

    DerivedFilesChoice three(candidates(3), QStringLiteral("Show"), false);
    EXPECT_TRUE(three.introText().startsWith(QStringLiteral("3 derived files can be renamed alongside \"Show\".")));
    // Unticking relation 2 of 1, 2 and 3 leaves {1, 3}, so the button goes down to 2 files.
    three.setChosen(2, false);
    EXPECT_EQ(three.renameButtonText(), QStringLiteral("Rename 2 files"));
    EXPECT_EQ(three.chosen(), (QSet<qint64>{1, 3}));
}

TEST(DerivedFilesChoiceTexts, KindLineAddsThePlansLabel) {
    DerivedNamePlan plan{QStringLiteral("/m/a.png"), QStringLiteral("B-thumb2.png"),
                         QString::fromLatin1(kScreenshotFor), QStringLiteral("thumb2")};
    EXPECT_EQ(derivedFileKindLine(plan), QStringLiteral("Screenshot · thumb2"));
    // Without a label the separator has to go as well, leaving the bare kind.
    plan.label.reset();
    EXPECT_EQ(derivedFileKindLine(plan), QStringLiteral("Screenshot"));
}

// Two conditions are joined here: at least one file must be ticked, and a large cascade also needs
// its stem typed by the user.
TEST(DerivedFilesChoiceRules, RenameNeedsAChosenFileAndForALargeCascadeTheStemTyped) {
    struct Case {
        bool large;
        bool untickAll;
        const char* typed;
        bool canRename;
    };
    // The typed text is trimmed, then must equal the whole stem in the same case: " Show  "
    // passes, while "show" and "Show S01" do not. A small cascade asks for no typing, and typing
    // the stem does not help when nothing is ticked.
    const Case cases[] = {
        {false, false, "", true},     {false, true, "", false},         {true, false, "", false},
        {true, false, "show", false}, {true, false, " Show  ", true},   {true, false, "Show", true},
        {true, true, "Show", false},  {true, false, "Show S01", false},
    };
    for (const Case& given : cases) {
        // The size and the flag are passed separately, so they are kept in step: 21 files lie just
        // above the limit, 2 well below it.
        DerivedFilesChoice choice(candidates(given.large ? 21 : 2), QStringLiteral("Show"), given.large);
        if (given.untickAll) {
            for (const CascadeCandidate& each : choice.candidates()) choice.setChosen(each.relationId, false);
        }
        choice.setConfirmation(QString::fromUtf8(given.typed));
        EXPECT_EQ(choice.canRename(), given.canRename) << given.large << given.untickAll << given.typed;
    }
    EXPECT_EQ(DerivedFilesChoice(candidates(21), QStringLiteral("Show"), true).largeCascadeText(),
              QStringLiteral("Large cascade (21 files)."));
}

}  // namespace
}  // namespace vlx
