/*
 * Checks the model behind the dialog that customizes dashboard pages. The model takes a list of
 * pages and an optional active id, then edits a working copy of its own: pages are added, renamed,
 * moved, deleted or imported by id, and cards are changed on the selected page by row. The
 * selection is held as a page id, so it follows a page when the order changes. Two free functions
 * supply the delete question and the label of a card.
 */
#include "app/core/json.h"
#include "app/views/dashboard/pages/customize_dashboard_model.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "tests/views/dashboard_page_ids.h"

#include <gtest/gtest.h>

using namespace vlx;
using namespace Qt::StringLiterals;

namespace {

using vlx::test::idsOf;
using vlx::test::cardIdsOf;


// The id doubles as the page name, and the cards are called c0, c1 and so on, so a changed order
// can be read from their ids.
DashboardPage pageWithCards(const QString& id, int cards) {
    DashboardPage page{id, id, {}, false};
    for (int i = 0; i < cards; ++i) page.cards.push_back(DashboardCard{QStringLiteral("c%1").arg(i), u"stat"_s, {}});
    return page;
}

TEST(CustomizeModel, SelectionStartsOnTheActivePage) {
    const auto pages = builtInPages();
    EXPECT_EQ(CustomizeDashboardModel(pages, QStringLiteral("activity")).selectedPage().id, u"activity"_s);
    EXPECT_EQ(CustomizeDashboardModel(pages, std::nullopt).selectedPageId(), u"overview"_s);
    // An id that matches no page is treated like a missing one: the first page is selected.
    EXPECT_EQ(CustomizeDashboardModel(pages, QStringLiteral("gone")).selectedPage().id, u"overview"_s);
    const CustomizeDashboardModel empty({}, std::nullopt);
    EXPECT_FALSE(empty.hasPage());
    // With no page selected, no section is in use, so the whole list is on offer.
    EXPECT_EQ(empty.availableSections().size(), dashboardSections().size());
}

TEST(CustomizeModel, AddRenameMoveAndDeletePages) {
    CustomizeDashboardModel model(builtInPages(), QStringLiteral("overview"));
    model.addPage();
    model.addPage();
    // The name counts pages, the id counts free numbers: after five built-in pages the first new
    // one is "New page 6" with the id page_1. Adding a page also selects it.
    EXPECT_EQ(model.workingPages()[5].name, u"New page 6"_s);
    EXPECT_EQ(model.workingPages()[6].name, u"New page 7"_s);
    EXPECT_EQ(model.selectedPageId(), u"page_2"_s);

    // Names are trimmed, and one that is blank after trimming is ignored, so "Mine" stays.
    model.renamePage(u"page_2"_s, u"  Mine  "_s);
    model.renamePage(u"page_2"_s, u"   "_s);
    EXPECT_EQ(model.selectedPage().name, u"Mine"_s);

    // Moves past either end do nothing: overview is already first and page_2 already last.
    model.movePage(u"overview"_s, -1);
    model.movePage(u"page_2"_s, +1);
    EXPECT_EQ(idsOf(model.workingPages()), (QStringList{u"overview"_s, u"quality"_s, u"activity"_s, u"explorer"_s,
                                                        u"servers"_s, u"page_1"_s, u"page_2"_s}));
    model.movePage(u"page_2"_s, -1);
    EXPECT_EQ(idsOf(model.workingPages())[5], u"page_2"_s);
    EXPECT_EQ(model.selectedPageId(), u"page_2"_s);

    model.deletePage(u"overview"_s);  // built-in pages stay
    EXPECT_EQ(model.workingPages().size(), 7u);
    // The deleted page was the selected one. The selection goes to the first page, not to a
    // neighbour.
    model.deletePage(u"page_2"_s);
    EXPECT_EQ(idsOf(model.workingPages()),
              (QStringList{u"overview"_s, u"quality"_s, u"activity"_s, u"explorer"_s, u"servers"_s, u"page_1"_s}));
    EXPECT_EQ(model.selectedPageId(), u"overview"_s);
}

TEST(CustomizeModel, DeletePageQuestionCountsCards) {
    // A page without cards gets the short question. With cards, the number decides between "card"
    // and "cards".
    EXPECT_EQ(deletePageQuestion(pageWithCards(u"Mine"_s, 0)), u"Remove the page \"Mine\" from your dashboard?"_s);
    EXPECT_EQ(deletePageQuestion(pageWithCards(u"Mine"_s, 1)),
              u"Remove the page \"Mine\" and its 1 card from your dashboard? Built-in pages are not affected."_s);
    EXPECT_EQ(deletePageQuestion(pageWithCards(u"Mine"_s, 3)),
              u"Remove the page \"Mine\" and its 3 cards from your dashboard? Built-in pages are not affected."_s);
}

TEST(CustomizeModel, CardsMoveByDropPosition) {
    struct Case {
        int from;
        int to;
        QStringList expected;
    };
    // The target is a gap between rows, counted before the card is taken out. With three cards the
    // gaps run from 0 to 3, so moving 0 to 3 puts c0 at the end, at index 2. Gap 1 lies right
    // behind c0, so 0 to 1 changes nothing. A target of 7 is ignored; had it been cut back to the
    // end, c0 would come last.
    const Case cases[] = {
        {0, 3, {u"c1"_s, u"c2"_s, u"c0"_s}}, {2, 0, {u"c2"_s, u"c0"_s, u"c1"_s}}, {0, 1, {u"c0"_s, u"c1"_s, u"c2"_s}},
        {1, 1, {u"c0"_s, u"c1"_s, u"c2"_s}}, {0, 7, {u"c0"_s, u"c1"_s, u"c2"_s}},
    };
    for (const Case& c : cases) {
        CustomizeDashboardModel model({pageWithCards(u"p"_s, 3)}, std::nullopt);
        model.moveCard(c.from, c.to);
        EXPECT_EQ(cardIdsOf(model.selectedPage()), c.expected) << c.from << "->" << c.to;
    }
}

// Pasted pages may repeat a card id; the × of one row removes that row only.
TEST(CustomizeModel, RemovingACardRemovesOnlyThatRow) {
    DashboardPage page{u"p"_s, u"P"_s, {}, false};
    page.cards.push_back(DashboardCard{u"stat_1"_s, u"stat"_s, Json{{"statKind", "totalFiles"}}});
    page.cards.push_back(DashboardCard{u"stat_1"_s, u"stat"_s, Json{{"statKind", "totalMovies"}}});
    CustomizeDashboardModel model({page}, std::nullopt);
    model.removeCardAt(0);
    ASSERT_EQ(model.selectedPage().cards.size(), 1u);
    // Both rows share one id, so only the config can tell which of them is left.
    EXPECT_EQ(model.selectedPage().cards[0].config["statKind"], "totalMovies");
}

TEST(CustomizeModel, SectionsAreAddedOncePerPage) {
    CustomizeDashboardModel model(builtInPages(), QStringLiteral("overview"));
    EXPECT_TRUE(model.addSection(u"library_diff"_s));
    EXPECT_EQ(model.selectedPage().cards.back(), sectionCard(u"library_diff"_s));
    EXPECT_FALSE(model.addSection(u"library_diff"_s));
    // This section is on the built-in overview page from the start, so it is refused even though
    // the test did not add it.
    EXPECT_FALSE(model.addSection(u"next_actions"_s));
    for (const DashboardSection& section : model.availableSections()) {
        EXPECT_NE(section.id, u"library_diff"_s);
        EXPECT_NE(section.id, u"next_actions"_s);
    }
    // Sections already on the page are refused, so the loop can run over the full list. The counts
    // below match only if none was added twice.
    for (const DashboardSection& section : dashboardSections()) model.addSection(section.id);
    EXPECT_TRUE(model.availableSections().empty());
    EXPECT_EQ(sectionIdsOf(model.selectedPage()).size(), static_cast<qsizetype>(dashboardSections().size()));
    EXPECT_EQ(builtInPages().front().cards.size(), 5u);  // the originals are untouched
}

TEST(CustomizeModel, EditsNeverReachThePagesItWasMadeFrom) {
    const std::vector<DashboardPage> original = builtInPages();
    CustomizeDashboardModel model(original, QStringLiteral("overview"));
    model.removeCardAt(0);
    model.addSection(u"library_diff"_s);
    // The imported page clashes with overview and is renamed to page_1. Unlike adding a page,
    // importing leaves the selection where it was.
    model.importPages({pageWithCards(u"overview"_s, 2)});
    EXPECT_EQ(original, builtInPages());
    EXPECT_EQ(idsOf(model.workingPages()).last(), u"page_1"_s);
    EXPECT_EQ(model.selectedPageId(), u"overview"_s);
}

TEST(CustomizeModel, CardLabels) {
    // Knows just two pairs of card type and kind. The empty result makes the label fall through to
    // its next choice.
    const CardCatalogueLabel catalogue = [](const QString& type, const QString& kind) -> std::optional<QString> {
        if (type == u"stat"_s && kind == u"totalFiles"_s) return QStringLiteral("Total files");
        if (type == u"chart"_s && kind == u"codec"_s) return QStringLiteral("Codec breakdown");
        return std::nullopt;
    };
    struct Case {
        DashboardCard card;
        const char* label;
    };
    // A section card shows the title of its section, or the raw section id if that is unknown, or
    // its own id if it names no section. Other cards try their title, the catalogue, the raw kind
    // and last the card type. The kind comes from statKind for a stat and from source for a chart.
    // The gauge has a source too, but it is not used, so its type is shown.
    const Case cases[] = {
        {sectionCard(u"library_health"_s), "Issues & compliance"},
        {sectionCard(u"retired_section"_s), "retired_section"},
        {DashboardCard{u"s1"_s, u"sectionWidget"_s, Json::object()}, "s1"},
        {DashboardCard{u"c"_s, u"stat"_s, Json{{"title", "Mine"}, {"statKind", "totalFiles"}}}, "Mine"},
        {DashboardCard{u"c"_s, u"stat"_s, Json{{"title", ""}, {"statKind", "totalFiles"}}}, "Total files"},
        {DashboardCard{u"c"_s, u"stat"_s, Json{{"statKind", "later"}}}, "later"},
        {DashboardCard{u"c"_s, u"chart"_s, Json{{"source", "codec"}}}, "Codec breakdown"},
        {DashboardCard{u"c"_s, u"topN"_s, Json::object()}, "topN"},
        {DashboardCard{u"c"_s, u"gauge"_s, Json{{"source", "codec"}}}, "gauge"},
    };
    for (const Case& c : cases) EXPECT_EQ(cardLabel(c.card, catalogue), QString::fromUtf8(c.label)) << c.label;
}

}  // namespace
