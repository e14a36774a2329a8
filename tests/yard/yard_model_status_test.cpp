/*
 * Checks the rules that give a yard status its meaning: the text shown for it, whether an item can
 * be approved or renamed, when a rename would change nothing, and what counts as an identified or
 * confirmed show. Most rules are asked through small functions on an item or a status, and one of
 * them, markNoActionIfUnchanged, also writes the status back. The items live in memory, and the
 * paths in them are plain text with no file behind them. Status words are compared exactly, so
 * letter case matters throughout.
 */
#include "app/yard/media_item_status.h"
#include "tests/support/stored_words.h"

#include <gtest/gtest.h>

namespace {

using vlx::MediaItem;

// Path, file name and extension belong together, and the unchanged-target test relies on them: the
// item sits in /media/Shows/Andor under the name andor.s01e01.mkv. The type is TV, so the tv part
// of a layout applies to it.
MediaItem itemWith(const char* status, std::optional<QString> newName) {
    MediaItem item;
    item.originalPath = QStringLiteral("/media/Shows/Andor/andor.s01e01.mkv");
    item.fileName = QStringLiteral("andor.s01e01.mkv");
    item.extension = QStringLiteral(".mkv");
    item.type = vlx::YardItemType::Tv;
    item.status = vlx::StoredYardStatus::fromText(QString::fromLatin1(status));
    item.newName = std::move(newName);
    return item;
}

TEST(YardStatusVocabulary, MeaningsAreTheUsersTextsAndUnknownStatusesShowThemselves) {
    // From Pending down, the rows have no sentence of their own and show the status word itself.
    // That includes "ready" in small letters, which is not taken for Ready, and Frozen, which
    // keeps its text instead of turning into a blank or an error.
    const std::pair<const char*, const char*> cases[] = {
        {"Ready", "Verified Match: Show and Episode found in API."},
        {"Local Ready", "Unverified Match: Show found, but Episode not confirmed by API."},
        {"Review", "Low Confidence: Check name manually."},
        {"Ambiguous", "Multiple shows found with this name. Select correct one."},
        {"No Action", "File is already named correctly."},
        {"Duplicate", "Exact file duplicate found in list."},
        {"Version Conflict", "Different file for same episode (e.g. 720p vs 1080p)."},
        {"Error", "Processing Error. See item log."},
        {"Pending", "Pending"},
        {"Processing...", "Processing..."},
        {"Conflict", "Conflict"},
        {"ready", "ready"},
        {"Frozen", "Frozen"},
    };
    for (const auto& [status, meaning] : cases) {
        EXPECT_EQ(vlx::statusMeaning(vlx::StoredYardStatus::fromText(QString::fromLatin1(status))),
                  QString::fromLatin1(meaning))
            << status;
    }
}

TEST(YardStatusVocabulary, OnlyAConfirmedMatchIsReady) {
    // Both results are compared with the stored words and not with enum values, so this also fixes
    // the spelling that ends up in the table.
    EXPECT_EQ(vlx::statusForProposedMatch(true), QStringLiteral("Ready"));
    EXPECT_EQ(vlx::statusForProposedMatch(false), QStringLiteral("Review"));
}

TEST(YardStatusVocabulary, PlaceholdersAreExactTexts) {
    EXPECT_TRUE(vlx::isPlaceholderName(QStringLiteral("Fetching details...")));
    EXPECT_TRUE(vlx::isPlaceholderName(QStringLiteral("Queued...")));
    // Without the dots, or with a small first letter, the text is an ordinary name. A missing name
    // is not a placeholder either.
    EXPECT_FALSE(vlx::isPlaceholderName(QStringLiteral("Queued")));
    EXPECT_FALSE(vlx::isPlaceholderName(QStringLiteral("queued...")));
    EXPECT_FALSE(vlx::isPlaceholderName(QStringLiteral("Andor - S01E01.mkv")));
    EXPECT_FALSE(vlx::isPlaceholderName(std::nullopt));
}

TEST(YardStatusVocabulary, CandidateListsThatCannotBeReadAreEmpty) {
    // Missing, blank and cut-off text count as zero, and so does valid JSON that is not an array,
    // such as a single object or 42. Inside an array the elements are counted without a look at
    // their form, so two objects and the bare number 3 make three.
    const std::pair<std::optional<QString>, int> cases[] = {
        {std::nullopt, 0},
        {QString(), 0},
        {QStringLiteral("   "), 0},
        {QStringLiteral("[{\"id\": 1"), 0},
        {QStringLiteral("{\"id\": 1}"), 0},
        {QStringLiteral("42"), 0},
        {QStringLiteral("[]"), 0},
        {QStringLiteral("[{\"id\": 1, \"_userMatch\": true}, {\"id\": 2}, 3]"), 3},
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(vlx::candidateCount(text), count) << text.value_or(QStringLiteral("<none>")).toStdString();
    }
    const auto list = vlx::decodeJsonListOrEmpty(QStringLiteral("[{\"id\": 7}, {\"id\": 9}]"));
    // This has to stop the test on failure, because the lines below index into the list and a
    // shorter one would be read past its end.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"].get<int>(), 7);
    EXPECT_EQ(list[1]["id"].get<int>(), 9);
}

TEST(YardStatusVocabulary, ApprovableAndRenamableNeedTheirStatusAndAName) {
    // The three answers are listed side by side since they depend on each other's limits: in this
    // table no item is both approvable and renamable, and a muted proposal is neither.
    struct Case {
        const char* status;
        std::optional<QString> name;
        bool approvable;
        bool renamable;
        bool muted;
    };
    const QString name = QStringLiteral("Andor - S01E01.mkv");
    // The same status appears with and without a name to show that the status alone is not enough:
    // Local Ready loses its approval with an empty name, Review with none, and Ready can no longer
    // be renamed. Conflict differs from Version Conflict in that its proposal is not muted.
    const Case cases[] = {
        {"Pending", name, true, false, false},        {"Unsure", name, true, false, false},
        {"Local Ready", name, true, false, false},    {"Local Ready", QString(), false, false, false},
        {"Review", name, true, false, false},         {"Review", std::nullopt, false, false, false},
        {"Ready", name, false, true, false},          {"Ready", QString(), false, false, false},
        {"Processing...", name, false, false, false}, {"No Action", name, false, false, true},
        {"Duplicate", name, false, false, true},      {"Version Conflict", name, false, false, true},
        {"Ambiguous", name, false, false, true},      {"Conflict", name, false, false, false},
        {"Frozen", name, false, false, false},
    };
    for (const Case& c : cases) {
        const MediaItem item = itemWith(c.status, c.name);
        EXPECT_EQ(vlx::isApprovable(item), c.approvable) << c.status;
        EXPECT_EQ(vlx::isRenamable(item), c.renamable) << c.status;
        // Muting is asked of the status and not of the item, so the proposed name has no influence
        // on it.
        EXPECT_EQ(vlx::hasMutedProposal(item.status), c.muted) << c.status;
    }
    // An absent item is accepted and answers no to both questions, so a caller with nothing
    // selected need not test for that first.
    EXPECT_FALSE(vlx::isApprovable(std::optional<MediaItem>{}));
    EXPECT_FALSE(vlx::isRenamable(std::optional<MediaItem>{}));
}

TEST(YardStatusVocabulary, NoActionOnlyWhenTheTargetIsTheCurrentPath) {
    // The target is built from the proposed name, the destination folder and the layout for the
    // item's type, so a case needs all three. The layouts are one text with a part for each type,
    // such as tv=show;movie=in_place.
    struct Case {
        const char* newName;
        std::optional<QString> destination;
        const char* layouts;
        bool unchanged;
    };
    // The fourth and fifth rows differ in the destination alone: "." leaves the file in its
    // folder, while "TV Shows/Andor" makes it a move although the name stays the same. In the last
    // row the same folder is ignored, because the TV part says in_place and the movie part does
    // not concern this item.
    const Case cases[] = {
        {"andor.s01e01.mkv", std::nullopt, "tv=in_place;movie=in_place", true},
        // Letter case counts on this system: a case change is a rename.
        {"Andor.S01E01.mkv", std::nullopt, "tv=in_place;movie=in_place", false},
        {"Andor - S01E01.mkv", std::nullopt, "tv=in_place;movie=in_place", false},
        // The item already sits in the folder its layout moves it into.
        {"andor.s01e01.mkv", QStringLiteral("."), "tv=show;movie=in_place", true},
        {"andor.s01e01.mkv", QStringLiteral("TV Shows/Andor"), "tv=show;movie=in_place", false},
        // A folder the layouts do not apply is not a move.
        {"andor.s01e01.mkv", QStringLiteral("TV Shows/Andor"), "tv=in_place;movie=title_folder", true},
    };
    for (const Case& c : cases) {
        MediaItem item = itemWith("Ready", QString::fromLatin1(c.newName));
        item.destinationPath = c.destination;
        // The call changes the item as well as answering, so the item must not be const and the
        // status is checked afterwards.
        EXPECT_EQ(vlx::markNoActionIfUnchanged(item, QString::fromLatin1(c.layouts)), c.unchanged) << c.newName;
        // A false answer has to leave the status alone; otherwise a pending rename would lose its
        // Ready.
        EXPECT_EQ(item.status, QLatin1String(c.unchanged ? "No Action" : "Ready")) << c.newName;
    }
    // With no proposed name there is no target to compare, so the answer is false and not
    // "unchanged", and the item stays in Review.
    MediaItem unnamed = itemWith("Review", std::nullopt);
    EXPECT_FALSE(vlx::markNoActionIfUnchanged(unnamed, QStringLiteral("tv=in_place;movie=in_place")));
    EXPECT_EQ(unnamed.status, QStringLiteral("Review"));
}

}  // namespace

namespace {

TEST(YardStatusVocabulary, IdentifiersAndConfirmedShows) {
    struct Case {
        std::optional<qint64> tmdb, tvdb;
        bool manual;
        bool identified, confirmed;
    };
    // Either id is enough to identify an item. Confirmation needs the TVDB id together with the
    // manual override: the override with a TMDB id does not confirm, nor does a TVDB id without
    // the override.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, false, false},
        {11, std::nullopt, true, true, false},
        {std::nullopt, 22, false, true, false},
        {std::nullopt, 22, true, true, true},
    };
    for (const Case& c : cases) {
        MediaItem item = itemWith("Review", std::nullopt);
        item.tmdbId = c.tmdb;
        item.tvdbId = c.tvdb;
        item.manualOverride = c.manual;
        EXPECT_EQ(vlx::hasIdentifier(item), c.identified);
        EXPECT_EQ(vlx::hasConfirmedShow(item), c.confirmed);
    }
}

}  // namespace
