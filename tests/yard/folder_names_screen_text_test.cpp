// What the folder-names list says and shows, for a check's state and a search.
#include "app/yard/folder_names/folder_names_screen_text.h"

#include "tests/catalog/qt_printing.h"


#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Reason and priority are fixed, since these tests turn on the names, the category and the folder
// path. An empty folder stands for a proposal that is not tied to a folder on disk.
FolderSuggestion proposal(const QString& current, const QString& suggested, const QString& category,
                          const QString& folder) {
    return {current, suggested, u"why"_s, FolderSuggestionPriority::High, category, folder};
}

// A fixed moment handed to the functions under test, so the ages in the texts do not depend on
// when the tests run.
const QDateTime kScreenNow(QDate(2026, 6, 1), QTime(12, 0), Qt::LocalTime);

TEST(FolderNamesScreenText, CheckedAgoRoundsDownToTheLargestWholeUnit) {
    // The values sit on both sides of each change of unit. 59 * 60 + 59 is 3599 seconds, one short
    // of an hour, and reads 59m; 25 hours is one whole day and the rest is dropped.
    const struct {
        qint64 secondsAgo;
        QString text;
    } cases[] = {
        {-300, u"Checked just now"_s},
        {0, u"Checked just now"_s},
        {59, u"Checked just now"_s},
        {60, u"Checked 1m ago"_s},
        {59 * 60 + 59, u"Checked 59m ago"_s},
        {60 * 60, u"Checked 1h ago"_s},
        {23 * 3600 + 59 * 60, u"Checked 23h ago"_s},
        {24 * 3600, u"Checked 1d ago"_s},
        {25 * 3600, u"Checked 1d ago"_s},
        {10 * 24 * 3600 + 5, u"Checked 10d ago"_s},
    };
    for (const auto& c : cases) {
        // The negative row puts the check 300 seconds after the current time, as happens when the
        // clock is set back. It must read as "just now" and not as a negative age.
        EXPECT_EQ(checkedAgoText(kScreenNow.addSecs(-c.secondsAgo), kScreenNow), c.text) << c.secondsAgo;
    }
}

TEST(FolderNamesScreenText, SummaryAndButtonFollowTheCheck) {
    // A fresh state has no suggestions value at all, which means no check has run. That differs
    // from an empty list, which means a check ran and found nothing.
    FolderSuggestionState state;
    EXPECT_EQ(folderNamesSummary(state, kScreenNow), u"Folder names that could confuse a media server."_s);
    EXPECT_EQ(folderNamesCheckLabel(state), u"Check now"_s);

    // With an empty list the summary gives a count of 0 and the button offers to check again,
    // although there is nothing to show.
    state.suggestions = std::vector<FolderSuggestion>{};
    state.checkedAt = kScreenNow.addSecs(-5 * 60);
    EXPECT_EQ(folderNamesSummary(state, kScreenNow), u"0 folders could be named more clearly. Checked 5m ago."_s);
    EXPECT_EQ(folderNamesCheckLabel(state), u"Check again"_s);

    state.suggestions->push_back(proposal(u"Heat"_s, u"Heat (1995)"_s, u"disambiguation"_s, u"/m/Heat"_s));
    // Without a check time the sentence about the age is dropped while the count stays. One
    // suggestion also switches the wording to the singular "folder".
    state.checkedAt.reset();
    EXPECT_EQ(folderNamesSummary(state, kScreenNow), u"1 folder could be named more clearly."_s);

    // The state still holds a suggestion here, so a running check takes precedence over "Check
    // again".
    state.checking = true;
    EXPECT_EQ(folderNamesCheckLabel(state), u"Checking..."_s);
}

TEST(FolderNamesScreenText, SearchMatchesEitherNameAndKeepsHintsApart) {
    FolderSuggestionState state;
    // The empty key stands for no search. The body then depends on whether a list exists at all,
    // and after that on whether it has entries.
    EXPECT_EQ(listFolderSuggestions(state, QString()).body, FolderNamesBody::neverChecked);
    state.suggestions = std::vector<FolderSuggestion>{};
    EXPECT_EQ(listFolderSuggestions(state, QString()).body, FolderNamesBody::nothingToChange);

    const FolderSuggestion office = proposal(u"The Office"_s, u"The Office (US)"_s, u"disambiguation"_s, u"/tv/o"_s);
    const FolderSuggestion heat = proposal(u"Heat"_s, u"Heat (1995)"_s, u"format"_s, u"/m/Heat"_s);
    const FolderSuggestion fargo = proposal(u"Fargo"_s, u"Fargo {tmdb-60622}"_s, u"tmdb_hint"_s, u"/tv/Fargo"_s);
    // The hint stands between the two ordinary proposals, so the first case shows that taking it
    // out keeps the order of the others.
    state.suggestions = std::vector<FolderSuggestion>{office, fargo, heat};

    // A search covers the current and the suggested name: "1995" is found in the suggested one
    // alone. "/tv" finds nothing although two folder paths contain it, so paths are not searched.
    // "tmdb-6" leaves no rows but one hint, and that still counts as a list rather than as no
    // match.
    const struct {
        QString typed;
        FolderNamesBody body;
        std::vector<FolderSuggestion> rows;
        std::vector<FolderSuggestion> hints;
    } cases[] = {
        {QString(), FolderNamesBody::list, {office, heat}, {fargo}},
        {u"  OFF "_s, FolderNamesBody::list, {office}, {}},
        {u"(us)"_s, FolderNamesBody::list, {office}, {}},
        {u"tmdb-6"_s, FolderNamesBody::list, {}, {fargo}},
        {u"1995"_s, FolderNamesBody::list, {heat}, {}},
        {u"/tv"_s, FolderNamesBody::noMatch, {}, {}},
        {u"nothing like it"_s, FolderNamesBody::noMatch, {}, {}},
    };
    for (const auto& c : cases) {
        // The typed text goes through folderSearchKey first, which is what lets "  OFF " with its
        // spaces and capitals find "The Office".
        const FolderNamesListing listing = listFolderSuggestions(state, folderSearchKey(c.typed));
        EXPECT_EQ(listing.body, c.body) << c.typed.toStdString();
        EXPECT_EQ(listing.rows, c.rows) << c.typed.toStdString();
        EXPECT_EQ(listing.hints, c.hints) << c.typed.toStdString();
    }
}

TEST(FolderNamesScreenText, OnlyAFolderOnDiskWithAKnownNameCanBeRenamedFromTheList) {
    const struct {
        FolderSuggestion suggestion;
        std::optional<QString> noteStart;
    } cases[] = {
        {proposal(u"Heat"_s, u"Heat (1995)"_s, u"disambiguation"_s, u"/m/Heat"_s), std::nullopt},
        {proposal(u"Fargo"_s, u"Fargo {tmdb-1}"_s, u"tmdb_hint"_s, u"/tv/Fargo"_s), std::nullopt},
        {proposal(u"Heat"_s, u"Heat (1995)"_s, u"disambiguation"_s, QString()),
         u"No Rename: VLX found this by its name alone"_s},
        {proposal(u"Lost"_s, u"Lost (YEAR)"_s, u"same_show"_s, QString()),
         u"No Rename: VLX found this by its name alone"_s},
        {proposal(u"lost"_s, u"Lost"_s, u"same_show"_s, u"/tv/lost"_s),
         u"No Rename: VLX does not merge two folders into one. Move what is in this folder into \"Lost\" yourself"_s},
        {proposal(u"Lost"_s, u"Lost (YEAR)"_s, u"conflict"_s, u"/tv/Lost"_s),
         u"No Rename: VLX does not know the year this show first aired"_s},
    };
    for (const auto& c : cases) {
        const std::optional<QString> note = noRenameNote(c.suggestion);
        // This stops the test when one side has a note and the other has none, so the expected
        // start can be dereferenced below once a note exists.
        ASSERT_EQ(note.has_value(), c.noteStart.has_value()) << c.suggestion.currentName.toStdString();
        if (note) {
            // Comparing the start alone leaves the rest of the note free to change without
            // touching this test.
            EXPECT_TRUE(note->startsWith(*c.noteStart)) << note->toStdString();
        }
    }
}

TEST(FolderNamesScreenText, RenameQuestionAndNoticeNameBothFoldersAndTheItems) {
    EXPECT_EQ(renameQuestionText(proposal(u"Heat"_s, u"Heat (1995)"_s, u"format"_s, u"/m/Heat"_s)),
              u"\"Heat\" becomes \"Heat (1995)\".\n\nThe folder is renamed on disk and every library item inside it "
              "is updated to match, so nothing goes missing. It appears in Track Record and can be undone."_s);
    EXPECT_EQ(renamedNoticeText(u"Heat (1995)"_s, 1), u"\"Heat (1995)\" — 1 library item updated."_s);
    // Zero takes the plural, and the notice is still worded in full when no library item was
    // affected.
    EXPECT_EQ(renamedNoticeText(u"Heat (1995)"_s, 0), u"\"Heat (1995)\" — 0 library items updated."_s);
    EXPECT_EQ(tmdbHintGroupTitle(2), u"Add the TMDB id Plex now matches on (2)"_s);
    EXPECT_EQ(tmdbHintGroupNote(), u"Plex matches by TMDB from 3 December 2026, and the id in the folder name helps "
                                   "it find the right show."_s);
}

}  // namespace
}  // namespace vlx
