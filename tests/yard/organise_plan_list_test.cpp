// The rows, groups, search and summary of the Organise plan list, and the
// dialog's summary texts, over plans built from real folder trees.
#include "app/yard/organise/organise_plan_list.h"
#include "app/yard/organise/organise_dialog_texts.h"

#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using R = OrganiseReason;

// Plan rows made here carry just a path, a reason and a target, so the list and text functions are
// tested without building a plan from disk. A plan goes through visibleOrganiseRows, which picks
// and groups row indexes, and organiseListSummary then words the counts. The dialog texts are
// worked out from the reasons of the whole plan instead. Rows without a target stand for files
// that have nowhere to go.
OrganisePlanRow row(const QString& path, R reason, const QString& target = {}) {
    OrganisePlanRow planRow;
    planRow.item.path = path;
    planRow.item.kind = OrganiseKind::Movie;
    planRow.reason = reason;
    planRow.targetPath = target;
    return planRow;
}

// Leaves the folder text as the plain path. The list functions take such a callback for turning a
// folder into display text.
QString plainFolder(const QString& folder) {
    return folder;
}

QStringList fileNames(const OrganisePlan& plan, const OrganiseVisibleRows& visible) {
    QStringList names;
    // The visible rows are indexes into plan.rows, so they must be read against the same plan,
    // before its rows are reordered or removed. The items have no stored name, so the name comes
    // from the path.
    for (const qsizetype index : visible.rows) names << organiseDisplayFileName(plan.rows[index].item);
    return names;
}

TEST(OrganisePlanListTest, GroupsShowIgnoredPlacedMovingRefusedInThatOrderAndOnlyWhenAsked) {
    OrganisePlan plan;
    // The rows stand in the reverse of the expected display order, so merely keeping the plan's
    // order would fail.
    plan.rows = {row(u"/lib/a/refused.mkv"_s, R::Collision, u"/lib/b/refused.mkv"_s),
                 row(u"/lib/a/moving.mkv"_s, R::Ok, u"/lib/b/moving.mkv"_s),
                 row(u"/lib/a/placed.mkv"_s, R::AlreadyThere, u"/lib/a/placed.mkv"_s),
                 row(u"/lib/a/ignored.mkv"_s, R::Ignored)};
    struct Case {
        bool placed;
        bool ignored;
        QStringList expected;
    };
    const Case cases[] = {
        {false, false, {u"moving.mkv"_s, u"refused.mkv"_s}},
        {true, false, {u"placed.mkv"_s, u"moving.mkv"_s, u"refused.mkv"_s}},
        {true, true, {u"ignored.mkv"_s, u"placed.mkv"_s, u"moving.mkv"_s, u"refused.mkv"_s}},
    };
    for (const Case& c : cases) {
        const auto visible = visibleOrganiseRows(plan, {c.placed, c.ignored, {}}, plainFolder);
        EXPECT_EQ(fileNames(plan, visible), c.expected);
        // The total leaves out groups that were not asked for: it is 2, 3 and then 4 for the three
        // cases, although the plan has four rows throughout.
        EXPECT_EQ(visible.totalRows, c.expected.size());
    }
}

TEST(OrganisePlanListTest, EachGroupDrawsAtMostTwoHundredRowsAndTheSummarySaysSo) {
    OrganisePlan plan;
    for (int i = 0; i < 1500; ++i)
        plan.rows << row(u"/lib/in/film %1.mkv"_s.arg(i), R::Ok, u"/lib/out/film %1.mkv"_s.arg(i));
    const auto all = visibleOrganiseRows(plan, {}, plainFolder);
    // Only the drawing is limited: 200 indexes come back, while the summary still knows of all
    // 1,500 rows.
    EXPECT_EQ(all.rows.size(), 200);
    EXPECT_EQ(organiseListSummary(all), u"Showing 200 of 1,500 — search to find others"_s);

    for (int i = 0; i < 10; ++i) plan.rows << row(u"/lib/in/refused %1.mkv"_s.arg(i), R::Collision);
    // The first 1140 rows lose "in" from their source path, and their target under "/lib/out" does
    // not contain it either. That leaves 1500 - 1140 = 360 moving rows and 10 refused ones, so 370
    // match.
    for (int i = 0; i < 1140; ++i) plan.rows[i].item.path.replace(u"/in/"_s, u"/elsewhere/"_s);
    const auto searched = visibleOrganiseRows(plan, {false, false, u"IN"_s}, plainFolder);
    // The limit applies to each group by itself: 200 of the 360 moving rows plus all 10 refused
    // ones make 210.
    EXPECT_EQ(searched.rows.size(), 210);
    EXPECT_EQ(searched.matchCount, 370);
    EXPECT_EQ(organiseListSummary(searched), u"Showing 210 of 370 matches — narrow the search to find others"_s);
}

TEST(OrganisePlanListTest, ASearchOfSeveralWordsNeedsAllOfThemInAnyOrderAndCase) {
    OrganisePlan plan;
    // The first film has "Drama" in its source and "Crime" in its target, so "crime heat" matches
    // across both columns. The third row would match it too, but files already in place are
    // switched off here and are not counted.
    plan.rows = {row(u"/lib/Drama/Heat (1995).mkv"_s, R::Ok, u"/lib/Crime/Heat (1995).mkv"_s),
                 row(u"/lib/Drama/Alien.mkv"_s, R::Ok, u"/lib/Horror/Alien.mkv"_s),
                 row(u"/lib/Crime/Heat 2.mkv"_s, R::AlreadyThere, u"/lib/Crime/Heat 2.mkv"_s)};
    struct Case {
        QString search;
        QStringList expected;
        QString summary;
    };
    // "heat horror" finds nothing because the words sit in different rows, and all of them must be
    // in one. A search of spaces counts as no search, hence "Showing all 2" and not "2 matches".
    const Case cases[] = {
        {u"crime heat"_s, {u"Heat (1995).mkv"_s}, u"1 match"_s},
        {u"  HEAT   drama "_s, {u"Heat (1995).mkv"_s}, u"1 match"_s},
        {u"drama"_s, {u"Heat (1995).mkv"_s, u"Alien.mkv"_s}, u"2 matches"_s},
        {u"heat horror"_s, {}, u"No file matches the search"_s},
        {u"   "_s, {u"Heat (1995).mkv"_s, u"Alien.mkv"_s}, u"Showing all 2"_s},
    };
    for (const Case& c : cases) {
        const auto visible = visibleOrganiseRows(plan, {false, false, c.search}, plainFolder);
        EXPECT_EQ(fileNames(plan, visible), c.expected) << c.search.toStdString();
        EXPECT_EQ(organiseListSummary(visible), c.summary) << c.search.toStdString();
    }
}

TEST(OrganisePlanListTest, TheToColumnShowsTheTargetFolderOrWhyTheFileStays) {
    // The brackets mark text that went through the callback. The tooltip of a moving file has
    // none, as it shows the full target path unchanged.
    const auto folderText = [](const QString& folder) { return u"[%1]"_s.arg(folder); };
    OrganisePlanRow refused = row(u"/lib/a/x.mkv"_s, R::Collision, u"/lib/b/x.mkv"_s);
    struct Case {
        // This member hides the row() helper only inside the struct, so the table below can still
        // call the function.
        OrganisePlanRow row;
        QString to;
        QString tooltip;
    };
    // A file that stays shows its reason in the column, and the tooltip adds the target folder on
    // a second line. The ignored row has no target, so its tooltip is the reason alone.
    const Case cases[] = {
        {row(u"/lib/a/x.mkv"_s, R::Ok, u"/lib/b/x.mkv"_s), u"[/lib/b]"_s, u"/lib/b/x.mkv"_s},
        {row(u"/lib/a/x.mkv"_s, R::AlreadyThere, u"/lib/a/x.mkv"_s), u"already in place"_s,
         u"already in place\n[/lib/a]"_s},
        {refused, u"another file is already at the destination"_s,
         u"another file is already at the destination\n[/lib/b]"_s},
        {row(u"/lib/a/x.mkv"_s, R::Ignored), u"ignored: you told Organize to leave it"_s,
         u"ignored: you told Organize to leave it"_s},
    };
    for (const Case& c : cases) {
        const OrganiseRowTexts texts = organiseRowTexts(c.row, folderText);
        EXPECT_EQ(texts.from, u"[/lib/a]"_s);
        EXPECT_EQ(texts.to, c.to);
        EXPECT_EQ(texts.toTooltip, c.tooltip);
    }
}

TEST(OrganiseDialogTextsTest, TheStatusLineCountsWhatMovesWhatIsSkippedAndWhatCrossesDrives) {
    OrganisePlan plan;
    OrganisePlanRow crossing = row(u"/a/1.mkv"_s, R::Ok, u"/b/1.mkv"_s);
    crossing.crossVolume = true;
    // The text counts a GB as 1024 * 1024 * 1024 bytes, so this size reads "1.40 GB". The cast
    // cuts off the fraction of a byte.
    crossing.item.sizeBytes = qint64(1.4 * 1024 * 1024 * 1024);
    plan.rows = {crossing, row(u"/a/2.mkv"_s, R::Ok, u"/a/x/2.mkv"_s), row(u"/a/3.mkv"_s, R::Ok, u"/a/x/3.mkv"_s),
                 row(u"/a/4.mkv"_s, R::AlreadyThere), row(u"/a/5.mkv"_s, R::Ignored)};
    // The file that crosses drives is one of the 3 that move, not an extra one, and the 2 skipped
    // are split by reason. The two adjacent literals join into one before _s applies, so the u
    // prefix covers both.
    EXPECT_EQ(organiseStatusLine(plan),
              u"3 files will move; 2 skipped (1 already in place, 1 you ignored); 1 cross drives and will be copied "
              "then deleted (1.40 GB)."_s);

    OrganisePlan refused;
    // The rows are in the opposite order to the expected text, so the reasons are listed in a
    // fixed order and not as they occur in the plan.
    refused.rows = {row(u"/a/1.mkv"_s, R::SecondFolder), row(u"/a/2.mkv"_s, R::NoFacts)};
    EXPECT_EQ(organiseStatusLine(refused),
              u"0 files will move; 2 skipped (1 VLX cannot place until their match is fixed, 1 because it already "
              "has a folder elsewhere)."_s);

    OrganisePlan many;
    for (int i = 0; i < 1204; ++i) many.rows << row(u"/a/%1.mkv"_s.arg(i), R::Ok, u"/b/%1.mkv"_s.arg(i));
    // With nothing skipped and nothing crossing drives those parts are left out, and counts from a
    // thousand up get a separator.
    EXPECT_EQ(organiseStatusLine(many), u"1,204 files will move."_s);
    EXPECT_EQ(organiseApplyText(false, &many), u"Move 1,204 files"_s);
}

TEST(OrganiseDialogTextsTest, NothingToMoveNamesTheFirstRuleThatHolds) {
    // All rows share one path, since the message depends on the reasons alone.
    const auto planOf = [](std::initializer_list<R> reasons) {
        OrganisePlan plan;
        for (const R reason : reasons) plan.rows << row(u"/a/x.mkv"_s, reason);
        return plan;
    };
    struct Case {
        OrganisePlan plan;
        QString expected;
    };
    // Ignored files do not count against the later rules: one ignored and one in place still read
    // as "already where this layout puts it". Collision with NoFacts fits no single rule, so the
    // general sentence is the fallback.
    const Case cases[] = {
        {planOf({R::Ignored, R::Ignored}),
         u"You told Organize to leave every one of these alone; \"Show the … ignored\" lists them."_s},
        {planOf({R::Ignored, R::AlreadyThere}), u"Every file is already where this layout puts it."_s},
        {planOf({R::Collision}), u"A file is already at every destination; nothing is overwritten."_s},
        {planOf({R::NoFacts}), u"VLX does not know enough about these files to place them; fix their matches first."_s},
        {planOf({R::LayoutFolderTwice}),
         u"This destination is itself a genre or year folder. Choose the folder above it."_s},
        {planOf({R::Collision, R::NoFacts}), u"Nothing can move under this layout; the list says why for each."_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nothingToMoveReason(c.plan), c.expected);
        EXPECT_EQ(organiseApplyText(false, &c.plan), u"Nothing to move"_s);
        // The tooltip of the button repeats the reason, so both texts must come from the same
        // choice of rule.
        EXPECT_EQ(organiseApplyTooltip(false, &c.plan), c.expected);
    }
}

TEST(OrganiseDialogTextsTest, LayoutsThatDoNotFitTheSelectionSayWhy) {
    OrganiseItem episode;
    episode.kind = OrganiseKind::Episode;
    OrganiseItem filmWithGenre;
    filmWithGenre.kind = OrganiseKind::Movie;
    filmWithGenre.genre = u"Drama"_s;
    OrganiseItem filmWithout;
    filmWithout.kind = OrganiseKind::Movie;
    using L = OrganiseLayout;
    const auto reason = [](const QList<OrganiseItem>& items, L layout) {
        // The dash stands for no reason, meaning that the layout can be used. It keeps an unset
        // value apart from a real text in the checks below.
        return layoutUnavailableReason(layout, organiseSelectionFacts(items)).value_or(u"-"_s);
    };
    EXPECT_EQ(reason({filmWithGenre}, L::ShowSeason), u"no episodes in this selection"_s);
    EXPECT_EQ(reason({filmWithGenre}, L::Flat), u"-"_s);
    EXPECT_EQ(reason({episode}, L::YearFiles), u"no films in this selection"_s);
    // A selection of episodes may use the genre layout even without a genre, since the lack of one
    // is held against films only.
    EXPECT_EQ(reason({episode}, L::Genre), u"-"_s);
    EXPECT_EQ(reason({filmWithout, filmWithout}, L::GenreFiles), u"none of these films has a genre yet"_s);
    // One film with a genre is enough to offer the layout. The other film is then covered by the
    // note checked next, which counts it as "1 film".
    EXPECT_EQ(reason({filmWithout, filmWithGenre}, L::Genre), u"-"_s);
    EXPECT_EQ(organiseGenreNote(L::Genre, organiseSelectionFacts({filmWithout, filmWithGenre})).value_or(u"-"_s),
              u"1 film has no genre yet and goes under \"Unsorted\"; Fetch missing on Movies fills genres in. A "
              "film with several goes under the first."_s);
    EXPECT_EQ(organiseFilmFolderNote(L::NoFolders, organiseSelectionFacts({episode, filmWithGenre})).value_or(u"-"_s),
              u"The poster, fanart and NFO in a film's own folder go with it, renamed after the film. Episodes keep "
              "their show and season folders. Jellyfin expects a folder per film, and needs one for several "
              "versions of a film and for extras. Plex works either way."_s);
}

}  // namespace
}  // namespace vlx
