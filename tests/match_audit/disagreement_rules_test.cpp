// What the disagreements list makes of stored issues: the advice, the
// actions offered, the title comparison and the rows as the user sees them.

#include "app/match_audit/disagreement_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace vlx::match_audit {
namespace {

using namespace Qt::StringLiterals;

// An empty string for a title leaves that title unset, which is how a side without a match is
// written in the tables below. The server's and the local path differ in folder but share the file
// name. No guid, id, season or suggested name is set, so tests add what they need.
ServerMatchIssue disagreementIssue(const char* type, const char* file, const char* local, const char* server) {
    ServerMatchIssue issue;
    issue.issueType = QLatin1String(type);
    issue.serverType = QStringLiteral("jellyfin");
    issue.filePath = QStringLiteral("/data/") + QLatin1String(file);
    issue.localFilePath = QStringLiteral("/home/me/") + QLatin1String(file);
    if (*local) issue.localTitle = QLatin1String(local);
    if (*server) issue.serverTitle = QLatin1String(server);
    return issue;
}

// Each row gives an issue and the advice expected for it, compared as a whole: kind, action and
// the exact text.
TEST(DisagreementRules, AdviceFollowsTheKindAndWhatTheFileNameSays) {
    struct Case {
        const char* type;
        const char* file;
        const char* local;
        const char* server;
        DisagreementKind kind;
        AdviceAction action;
        const char* text;
    };
    // The first three rows share the same numbers on both sides, S01E03 for VLX and S01E02 for the
    // server, so the file name alone decides. E03 backs VLX and the server is to be fixed, E02
    // backs the server and the file is to be renamed, and 305 reads as season 3 episode 5, which
    // backs neither. A title_mismatch likewise splits on the titles: nearly equal ones are a
    // matter of spelling, others are different titles.
    const Case cases[] = {
        {"se_mismatch", "Show.S01E03.mkv", "Show", "Show", DisagreementKind::wrongEpisode, AdviceAction::fixOnServer,
         "The file name says S01E03, like VLX."},
        {"se_mismatch", "Show.S01E02.mkv", "Show", "Show", DisagreementKind::wrongEpisode, AdviceAction::renameFile,
         "The file name says S01E02, like your server; VLX read it differently."},
        {"se_mismatch", "305 - Pilot.mkv", "Show", "Show", DisagreementKind::wrongEpisode, AdviceAction::watchHere,
         "The file name backs neither side. Watch a few seconds to tell."},
        {"id_mismatch", "a.mkv", "Heat", "Ronin", DisagreementKind::differentTitles, AdviceAction::watchHere,
         "They are matched to different titles. A few seconds of the file settles it."},
        {"title_mismatch", "a.mkv", "The Office (US)", "office us", DisagreementKind::spellingOnly,
         AdviceAction::ignore, "The same title written differently. Nothing needs fixing."},
        {"title_mismatch", "a.mkv", "Heat", "Ronin", DisagreementKind::differentTitles, AdviceAction::watchHere,
         "The titles do not agree and the ids cannot be compared. Watch a few seconds to tell."},
        {"missing_local_id", "a.mkv", "", "Heat", DisagreementKind::notIdentified, AdviceAction::identify,
         "VLX has no match for this file yet. Identify it, then the two can be compared."},
        {"no_match", "a.mkv", "", "", DisagreementKind::looseMatch, AdviceAction::watchHere,
         "Neither side has an id and the titles only nearly agree."},
    };
    for (const Case& c : cases) {
        ServerMatchIssue issue = disagreementIssue(c.type, c.file, c.local, c.server);
        // Set for every row, also for kinds that are not about episodes, so those must give their
        // advice without being swayed by the differing numbers.
        issue.localSeason = 1;
        issue.localEpisode = 3;
        issue.serverSeason = 1;
        issue.serverEpisode = 2;
        SCOPED_TRACE(c.file);
        EXPECT_EQ(classifyDisagreement(issue), (DisagreementAdvice{c.kind, c.action, QString::fromUtf8(c.text)}));
    }
    // Numbers of the file name equal to both sides: the server is told.
    ServerMatchIssue both = disagreementIssue("se_mismatch", "Show.S02E05.mkv", "Show", "Show");
    both.localSeason = both.serverSeason = 2;
    both.localEpisode = both.serverEpisode = 5;
    EXPECT_EQ(classifyDisagreement(both).action, AdviceAction::fixOnServer);
}

// An action is on offer only when the issue holds what it needs, so the fields are filled in one
// at a time and the answer is checked before and after.
TEST(DisagreementRules, ActionsOnOfferAndNumbersOfFileNames) {
    ServerMatchIssue unidentified = disagreementIssue("missing_local_id", "a.mkv", "", "Heat");
    // Without a server guid neither a fix on the server nor watching is possible, while
    // identifying works on the library side and needs none.
    EXPECT_FALSE(isActionAvailable(AdviceAction::fixOnServer, unidentified, false));
    EXPECT_TRUE(isActionAvailable(AdviceAction::identify, unidentified, false));
    EXPECT_FALSE(isActionAvailable(AdviceAction::watchHere, unidentified, false));
    unidentified.serverGuid = QStringLiteral("j1");
    EXPECT_TRUE(isActionAvailable(AdviceAction::watchHere, unidentified, false));
    ServerMatchIssue rename = disagreementIssue("se_mismatch", "a.mkv", "Show", "Show");
    EXPECT_FALSE(isActionAvailable(AdviceAction::renameFile, rename, false));
    // Renaming depends on a suggested name; without one there is nothing to rename the file to.
    rename.suggestedName = QStringLiteral("Show - S01E02.mkv");
    EXPECT_TRUE(isActionAvailable(AdviceAction::renameFile, rename, false));
    // The last argument blocks renaming although the issue itself would allow it. Ignoring,
    // checked next, stays on offer with the same argument.
    EXPECT_FALSE(isActionAvailable(AdviceAction::renameFile, rename, true));
    EXPECT_TRUE(isActionAvailable(AdviceAction::ignore, rename, true));

    using Numbers = std::optional<std::pair<int, int>>;
    // Only the last part of a path is read, with either kind of slash, in small or capital
    // letters, and with a dot allowed between season and episode. Three leading digits split into
    // season and episode, so 102 is season 1 episode 2, while four digits such as 1024 give
    // nothing. Numbers in a folder name do not count.
    EXPECT_EQ(seasonEpisodeFromFileName(QStringLiteral("C:\\tv\\s03e05 x.mkv")), (Numbers{{3, 5}}));
    EXPECT_EQ(seasonEpisodeFromFileName(QStringLiteral("/tv/Show.S1.E12.mkv")), (Numbers{{1, 12}}));
    EXPECT_EQ(seasonEpisodeFromFileName(QStringLiteral("/tv/102 - Pilot.mkv")), (Numbers{{1, 2}}));
    EXPECT_EQ(seasonEpisodeFromFileName(QStringLiteral("/tv/1024 - x.mkv")), Numbers{});
    EXPECT_EQ(seasonEpisodeFromFileName(QStringLiteral("/tv/S01E02/Pilot.mkv")), Numbers{});
}

// Near equality is judged on words after tidying, so the pure helpers for numbers and words are
// checked here too.
TEST(DisagreementRules, TitlesThatAreNearlyEqual) {
    struct Case {
        const char* a;
        const char* b;
        bool nearly;
    };
    // The pairs that match differ in articles, brackets, apostrophes, an ampersand for and, digits
    // for words, or one extra word at the end. One shared word out of three, as in the two Star
    // titles, is too little. An empty title matches nothing, so a side without a title is not
    // taken for a spelling variant.
    const Case cases[] = {
        {"The Office (US)", "office us", true},      {"Fantastic 4", "Fantastic Four", true},
        {"Ocean's 11", "Oceans Eleven", true},       {"Law & Order", "Law and Order: SVU", true},
        {"Doctor Who 2005", "Doctor Who (2005)", true}, {"Heat", "Ronin", false},
        {"", "Heat", false},                         {"Star Wars Rebels", "Star Trek Discovery", false},
    };
    for (const Case& c : cases) EXPECT_EQ(titlesNearlyEqual(QLatin1String(c.a), QLatin1String(c.b)), c.nearly) << c.a;
    EXPECT_EQ(numberWords(21), (QStringList{u"twenty"_s, u"one"_s}));
    // The word and appears only when something follows the hundreds: 105 has it, 300 does not.
    EXPECT_EQ(numberWords(105), (QStringList{u"one"_s, u"hundred"_s, u"and"_s, u"five"_s}));
    EXPECT_EQ(numberWords(300), (QStringList{u"three"_s, u"hundred"_s}));
    // The article is dropped and 007 is read as the number 7 and spelled out. 1999 stays in
    // digits, so a year is compared as a year.
    EXPECT_EQ(titleTokens(QStringLiteral("The 007 Files 1999")), (QStringList{u"seven"_s, u"files"_s, u"1999"_s}));
}

// Works on six issues and one state that is changed step by step, so each expectation builds on
// the choices made before it.
TEST(DisagreementRules, RowsGroupByKindAndTitleAndFollowTheUsersChoices) {
    std::vector<ServerMatchIssue> issues;
    // These take positions 0 to 2 of the list, followed by Heat at 3, The Office at 4 and the
    // unidentified file at 5. The rows refer to issues by these positions.
    for (int n = 1; n <= 3; ++n)
        issues.push_back(disagreementIssue("id_mismatch", ("dark" + std::to_string(n) + ".mkv").c_str(),
                                           "Dark", "Lost"));
    issues.push_back(disagreementIssue("id_mismatch", "heat.mkv", "Heat", "Ronin"));
    issues.push_back(disagreementIssue("title_mismatch", "office.mkv", "The Office", "Office"));
    issues.push_back(disagreementIssue("missing_local_id", "x.mkv", "", "Mystery"));

    DisagreementListState state;
    // With the default state the header counts four, three of Dark and one of Heat, although
    // Dark's files are folded away. Heat is alone under its title and gets no group header. Kinds
    // without issues have no header at all.
    auto rows = buildDisagreementRows(issues, state);
    using T = DisagreementRow::Type;
    // Writes the rows as short texts so that order, headers and counts can be compared at once: a
    // kind with its count, a group with its title, an issue by its position.
    auto shape = [](const std::vector<DisagreementRow>& list) {
        QStringList out;
        for (const DisagreementRow& row : list) {
            if (row.type == T::kindHeader) out << disagreementKindName(row.kind) + u'(' + QString::number(row.count) + u')';
            if (row.type == T::groupHeader) out << u"group " + row.title;
            if (row.type == T::issue) out << QString::number(row.issueIndex);
        }
        return out;
    };
    // Dark's three files fold under their title; Spelling only starts folded.
    EXPECT_EQ(shape(rows), (QStringList{u"differentTitles(4)"_s, u"group Dark"_s, u"3"_s, u"notIdentified(1)"_s, u"5"_s,
                                        u"spellingOnly(1)"_s}));
    // An opened group is remembered as the kind's name, a bar and the title, so the same title
    // under another kind stays folded.
    state.expandedGroups.insert(QStringLiteral("differentTitles|Dark"));
    state.sort = DisagreementSort::byTitle;
    EXPECT_EQ(shape(buildDisagreementRows(issues, state)),
              (QStringList{u"differentTitles(4)"_s, u"group Dark"_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"notIdentified(1)"_s, u"5"_s,
                           u"spellingOnly(1)"_s}));
    // Choosing a kind hides the others and also opens it: the spelling issue shows here without
    // having been unfolded.
    state.selectedKind = DisagreementKind::spellingOnly;
    EXPECT_EQ(shape(buildDisagreementRows(issues, state)), (QStringList{u"spellingOnly(1)"_s, u"4"_s}));
    // The chosen kind has to be cleared first, or the filter would search among the spelling
    // issues alone and find no Heat.
    state.selectedKind.reset();
    // The filter ignores case, and the header count follows it: one matching issue, not the four
    // that the kind has in all.
    state.filterText = QStringLiteral("HEAT");
    EXPECT_EQ(shape(buildDisagreementRows(issues, state)), (QStringList{u"differentTitles(1)"_s, u"3"_s}));

    const auto counts = disagreementCounts(issues);
    EXPECT_EQ(counts[1], (std::pair{DisagreementKind::differentTitles, 4}));
    // A kind with no issues stays in the counts with zero, unlike in the rows, so positions in
    // this list do not depend on what was found.
    EXPECT_EQ(counts[0].second, 0);
}

// Links follow the ids each side holds, and the type of page follows from whether the issue has a
// season.
TEST(DisagreementRules, LinksPointAtEachSidesPages) {
    ServerMatchIssue episode = disagreementIssue("id_mismatch", "a.mkv", "Dark", "Lost");
    // This season marks the issue as an episode. The local season is left unset, yet the local
    // side must also link to series pages, so the server's season serves both sides.
    episode.serverSeason = 1;
    episode.serverTvdbId = 555001;
    episode.localTvdbId = 334824;
    episode.localTmdbId = 70523;
    // Zero counts as no id. The server side therefore has its TVDB link alone, while the local
    // side with two ids has TVDB first and TMDB second.
    episode.serverTmdbId = 0;
    const auto server = issueLinks(episode, DisagreementSide::server);
    // The size is asserted before indexing, as reading past the end of the vector would be
    // undefined.
    ASSERT_EQ(server.size(), 1u);
    EXPECT_EQ(server[0].address, QStringLiteral("https://thetvdb.com/dereferrer/series/555001"));
    const auto local = issueLinks(episode, DisagreementSide::local);
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local[0].address, QStringLiteral("https://thetvdb.com/dereferrer/series/334824"));
    EXPECT_EQ(local[1].address, QStringLiteral("https://www.themoviedb.org/tv/70523"));
    // No season is set, so the TMDB id leads to a film page and not to a series page.
    ServerMatchIssue film = disagreementIssue("id_mismatch", "a.mkv", "Heat", "Ronin");
    film.serverTmdbId = 949;
    EXPECT_EQ(issueLinks(film, DisagreementSide::server)[0].address, QStringLiteral("https://www.themoviedb.org/movie/949"));
}

}  // namespace
}  // namespace vlx::match_audit

#include "app/match_audit/push_review_rules.h"

namespace vlx::match_audit {
namespace {

using namespace Qt::StringLiterals;

// The flag adds the two things a push needs, the server's item id and an id on the local side.
// Without it the issue has neither. An empty title stays unset, as a side without a match would
// have it.
ServerMatchIssue stagedIssue(qint64 id, const char* local, const char* server, bool pushable) {
    ServerMatchIssue issue;
    issue.id = id;
    issue.serverType = u"plex"_s;
    issue.filePath = u"/tv/Show/file%1.mkv"_s.arg(id);
    if (*local) issue.localTitle = QLatin1String(local);
    if (*server) issue.serverTitle = QLatin1String(server);
    if (pushable) {
        issue.serverGuid = QString::number(100 + id);
        issue.localTvdbId = 81189;
    }
    return issue;
}

// Covers the ticks across several lists, then the texts shown around them, with zero and one as
// the edge cases.
TEST(PushReviewRules, FirstTicksLeaveOutTitlesThatDifferAndLaterListsOnlyPrune) {
    // The first pair differs by an article only and is to be ticked, the second has differing
    // titles and is not. The third has equal titles but no ids, so it is left out of the pushable
    // ones.
    const std::vector<ServerMatchIssue> open{stagedIssue(1, "The Office", "Office", true),
                                            stagedIssue(2, "Dark", "Darker", true),
                                            stagedIssue(3, "Heat", "Heat", false)};
    const auto pushable = pushableIssues(open);
    ASSERT_EQ(pushable.size(), 2u);
    PushReviewSelection selection;
    // An empty list must not count as the first one. Otherwise a list that is still empty at the
    // start would use up the initial ticks, and the real one would come up with nothing ticked.
    selection.follow({});
    EXPECT_FALSE(selection.initialised);
    selection.follow(pushable);
    EXPECT_EQ(selection.selected, (QSet<qint64>{1}));
    // A new issue arrives unticked; a pushed one leaves the selection.
    selection.selected.insert(2);
    // Issue 1 is no longer in the list and loses its tick, and 2 keeps its own. Issue 4 stays
    // unticked even though its titles are equal, because the defaults apply to the first list
    // only.
    selection.follow({stagedIssue(2, "Dark", "Darker", true), stagedIssue(4, "Lost", "Lost", true)});
    EXPECT_EQ(selection.selected, (QSet<qint64>{2}));

    EXPECT_EQ(pushReviewIntro(1), u"1 local match change is ahead of your servers. Choose which to push. Nothing is "
                                  u"sent until you press Push."_s);
    EXPECT_EQ(pushReviewIntro(0), u"Nothing to push — your server matches are up to date."_s);
    // At zero this text is empty and not a sentence about none, so there is nothing to show.
    EXPECT_TRUE(pushReviewNamedDifferently(0).isEmpty());
    EXPECT_EQ(pushReviewNotYetPushable(1),
              u"1 more differ but can't be pushed yet (missing a server item id or a local TVDB/TMDB id)."_s);
    ServerMatchIssue row = stagedIssue(5, "", "Harbor Light Saga", true);
    // Added to the TVDB id that the helper set, so the detail line has both to name.
    row.localTmdbId = 42;
    // With no local title the row falls back to the file name without its folder.
    EXPECT_EQ(pushReviewRowTitle(row), u"file5.mkv"_s);
    // The detail gives the server's name with a capital, the title it has now, and the local ids
    // with TMDB before TVDB.
    EXPECT_EQ(pushReviewRowDetail(row), u"→ Plex (currently \"Harbor Light Saga\")  ·  TMDB 42 · TVDB 81189"_s);
    // The number is left out at zero, so the button does not read as if there were a count to
    // push.
    EXPECT_EQ(reviewAndPushLabel(0), u"Review & push"_s);
    EXPECT_EQ(reviewAndPushLabel(3), u"Review & push (3)"_s);
}

}  // namespace
}  // namespace vlx::match_audit
