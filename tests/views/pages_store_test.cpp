/*
 * Checks how dashboard pages are written to the settings, read back and brought up to date. The
 * PagesRecords tests cover the plain functions: pages and cards to JSON and back, free ids, copies
 * and the choice of the active page. The PagesStoreTest tests run the service over a real settings
 * file. There a load takes the stored list, else the older form, else the built-in pages, applies
 * the one-time changes whose flags are not set, and stores the result, so loading also writes.
 */
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "tests/support/fixtures.h"
#include "tests/views/dashboard_page_ids.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlx;
using namespace vlx::test;
using namespace Qt::StringLiterals;

namespace {

using vlx::test::idsOf;
using vlx::test::cardIdsOf;


const QStringList kBuiltInIds = {u"overview"_s, u"quality"_s, u"activity"_s, u"explorer"_s, u"servers"_s};

// Gives each test a settings file of its own. The members must stay in this order, because the
// settings need the folder's path and the service needs the settings when they are built.
class PagesStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    DashboardPagesService service{settings};

    // Reads the pages straight from the settings, past the service, to show what a load or save
    // really wrote. Use it only when the stored text is a readable list, since each result is used
    // without a check.
    std::vector<DashboardPage> storedPages() const {
        // A key that was not set is read as JSON null, which gives no pages.
        const Json json = Json::parse(settings.getString(kDashboardPagesKey).value_or(u"null"_s).toStdString());
        std::vector<DashboardPage> pages;
        for (const Json& page : json) pages.push_back(*pageFromJson(page));
        return pages;
    }
};

TEST(PagesRecords, SectionCardsAndTheirIds) {
    const DashboardCard card = sectionCard(QStringLiteral("maintenance"));
    EXPECT_EQ(card.id, QStringLiteral("section_maintenance"));
    EXPECT_EQ(card.cardType, QStringLiteral("sectionWidget"));
    EXPECT_EQ(card.config.dump(), R"({"sectionId":"maintenance"})");
    EXPECT_EQ(sectionIdOf(card), QStringLiteral("maintenance"));

    // Two cards that must not count as sections: the first has a section id but another card type,
    // the second has the right type but a number for an id.
    DashboardCard custom{QStringLiteral("stat_1"), QStringLiteral("stat"), Json{{"sectionId", "library_stats"}}};
    DashboardCard numeric{QStringLiteral("x"), QStringLiteral("sectionWidget"), Json{{"sectionId", 7}}};
    DashboardCard empty{QStringLiteral("y"), QStringLiteral("sectionWidget"), Json{{"sectionId", ""}}};
    EXPECT_FALSE(sectionIdOf(custom));
    EXPECT_FALSE(sectionIdOf(numeric));
    const DashboardPage page{
        QStringLiteral("p"), QStringLiteral("P"), {custom, card, numeric, empty, sectionCard(u"a"_s)}};
    // Cards that name no section are left out without a gap, and the rest keep their order.
    EXPECT_EQ(sectionIdsOf(page), (QStringList{u"maintenance"_s, u"a"_s}));
}

TEST(PagesRecords, PageJsonKeepsKeyOrderAndRoundTrips) {
    // The "future" key stands for a setting that this code does not know. It has to survive
    // writing and reading.
    DashboardCard custom{QStringLiteral("stat_1"), QStringLiteral("stat"),
                         Json::parse(R"({"statKind":"totalFiles","future":{"x":[1,2]}})")};
    const DashboardPage page{
        QStringLiteral("page_1"), QStringLiteral("Mine"), {custom, sectionCard(u"maintenance"_s)}, false};
    const Json json = pageToJson(page);
    // The text is compared whole, as key order is part of what is stored.
    EXPECT_EQ(
        json.dump(),
        R"({"id":"page_1","name":"Mine","cards":[{"id":"stat_1","cardType":"stat","config":{"statKind":"totalFiles",)"
        R"("future":{"x":[1,2]}}},{"id":"section_maintenance","cardType":"sectionWidget","config":)"
        R"({"sectionId":"maintenance"}}],"builtIn":false})");
    EXPECT_EQ(pageFromJson(json), page);
}

TEST(PagesRecords, PageReaderAcceptsAndRefuses) {
    struct Case {
        const char* json;
        bool reads;
    };
    // A missing or null list of cards, built-in mark or config reads as its default, and unknown
    // keys are ignored. A value of the wrong type refuses the page, and so does one bad card: the
    // page is not read with that card left out.
    const Case cases[] = {
        {R"({"id":"a","name":"A"})", true},
        {R"({"id":"a","name":"A","cards":null,"builtIn":null,"extra":1})", true},
        {R"({"id":"a","name":"A","cards":[{"id":"c","cardType":"t","config":null}]})", true},
        {R"({"id":"a","name":"A","cards":[{"id":"c","cardType":"t"}],"builtIn":true})", true},
        {R"({"id":1,"name":"A"})", false},
        {R"({"id":"a"})", false},
        {R"({"id":"a","name":"A","cards":{}})", false},
        {R"({"id":"a","name":"A","cards":[{"id":"c"}]})", false},
        {R"({"id":"a","name":"A","cards":[{"id":"c","cardType":"t","config":[]}]})", false},
        {R"({"id":"a","name":"A","cards":[1]})", false},
        {R"({"id":"a","name":"A","builtIn":"yes"})", false},
        {R"(["a"])", false},
    };
    for (const Case& c : cases) {
        QString error;
        const auto page = pageFromJson(Json::parse(c.json), &error);
        EXPECT_EQ(page.has_value(), c.reads) << c.json;
        // The error text is filled exactly when the page does not read.
        EXPECT_EQ(error.isEmpty(), c.reads) << c.json;
    }
}

TEST(PagesRecords, LegacyPagesBecomeSectionCards) {
    // The older form lists section ids, and each becomes a section card. Its reader does not look
    // at "cards", so the 7 does no harm here, though the current reader would refuse it.
    const auto page = legacyPageFromJson(
        Json::parse(R"({"id":"mine","name":"Mine","sectionIds":["library_stats","next_actions"],"cards":7})"));
    ASSERT_TRUE(page);
    EXPECT_EQ(cardIdsOf(*page), (QStringList{u"section_library_stats"_s, u"section_next_actions"_s}));
    EXPECT_FALSE(page->builtIn);
    // One id that is not a string refuses the page, while a null list counts as an empty one.
    EXPECT_FALSE(legacyPageFromJson(Json::parse(R"({"id":"m","name":"M","sectionIds":["a",2]})")));
    EXPECT_TRUE(legacyPageFromJson(Json::parse(R"({"id":"m","name":"M","sectionIds":null})")));
}

TEST(PagesRecords, NextPageIdTakesTheSmallestFreeNumber) {
    struct Case {
        QStringList ids;
        const char* expected;
    };
    // Gaps are filled first: with 1 and 3 taken the answer is 2. Ids are compared as text, so
    // page_01 does not take the place of any number, and 1 and 2 taken give 3.
    const Case cases[] = {
        {{}, "page_1"},
        {{u"overview"_s, u"quality"_s}, "page_1"},
        {{u"page_1"_s, u"page_3"_s}, "page_2"},
        {{u"page_2"_s, u"page_1"_s, u"page_01"_s}, "page_3"},
    };
    for (const Case& c : cases) {
        std::vector<DashboardPage> pages;
        for (const QString& id : c.ids) pages.push_back(DashboardPage{id, id, {}, false});
        EXPECT_EQ(nextPageId(pages), QString::fromLatin1(c.expected)) << c.ids.join(u',').toStdString();
    }
}

TEST(PagesRecords, CopyPageEditsDoNotReachTheOriginal) {
    const DashboardPage original = builtInPages().front();
    DashboardPage copy = copyPage(original);
    EXPECT_EQ(copy, original);
    // Changes a value deep inside a card as well as the list of cards, so a copy that shared its
    // configs with the original would be caught.
    copy.cards.front().config["sectionId"] = "changed";
    copy.cards.pop_back();
    EXPECT_EQ(sectionIdsOf(original).front(), QStringLiteral("next_actions"));
    EXPECT_EQ(original, builtInPages().front());
}

TEST(PagesRecords, ActivePageFallsBackToTheFirst) {
    const auto pages = builtInPages();
    EXPECT_EQ(activeDashboardPage(pages, u"activity"_s)->id, QStringLiteral("activity"));
    EXPECT_EQ(activeDashboardPage(pages, u"gone"_s)->id, QStringLiteral("overview"));
    // The result is a pointer, and null is the answer when there are no pages. Callers have to
    // check for it if the list may be empty.
    EXPECT_EQ(activeDashboardPage({}, u"overview"_s), nullptr);

    // After a load the overview page wins even over a saved id that exists. The saved id matters
    // only when there is no overview, and the first page is the last resort.
    EXPECT_EQ(activePageIdAfterLoad(pages, QStringLiteral("activity")), QStringLiteral("overview"));
    std::vector<DashboardPage> withoutOverview(pages.begin() + 1, pages.end());
    EXPECT_EQ(activePageIdAfterLoad(withoutOverview, QStringLiteral("activity")), QStringLiteral("activity"));
    EXPECT_EQ(activePageIdAfterLoad(withoutOverview, QStringLiteral("gone")), QStringLiteral("quality"));
    EXPECT_EQ(activePageIdAfterLoad(withoutOverview, std::nullopt), QStringLiteral("quality"));
}

TEST_F(PagesStoreTest, NothingStoredGivesAndWritesTheBuiltInPages) {
    const auto pages = service.loadPages();
    EXPECT_EQ(idsOf(pages), kBuiltInIds);
    EXPECT_EQ(pages, builtInPages());
    // The load itself has stored the pages; nothing was saved by hand.
    EXPECT_EQ(storedPages(), builtInPages());
    const QString stored = settings.getString(kDashboardPagesKey).value_or(QString());
    // The text is stored compact, without spaces after colons or commas and without line breaks.
    EXPECT_FALSE(stored.contains(u"\": "_s) || stored.contains(u", "_s) || stored.contains(u'\n'))
        << stored.toStdString();
    EXPECT_EQ(activePageIdAfterLoad(pages, service.loadActivePageId()), QStringLiteral("overview"));
}

// A stored list that does not read falls back to the older form, and failing
// that to the built-in pages; the bad text is overwritten in the same load.
TEST_F(PagesStoreTest, UnreadableStoredPagesFallBack) {
    const QString legacy = uR"([{"id":"mine","name":"Mine","sectionIds":["library_stats"]}])"_s;
    struct Case {
        const char* v2;
        bool withLegacy;
        const char* logged;
        QStringList expected;
    };
    // Pages from the older form come first. None of them is a built-in page, so all five of those
    // are appended.
    const QStringList migrated = QStringList{u"mine"_s} + kBuiltInIds;
    // An empty list counts as nothing stored: the older form is still tried, but nothing is
    // logged. One unreadable page is enough to give up the whole current list, and so is a single
    // object where a list is expected.
    const Case cases[] = {
        {"", false, nullptr, kBuiltInIds},
        {"[]", false, nullptr, kBuiltInIds},
        {"[]", true, nullptr, migrated},
        {"{not json", false, "failed to decode v2 pages", kBuiltInIds},
        {"{not json", true, "failed to decode v2 pages", migrated},
        {R"({"id":"a","name":"A"})", true, "failed to decode v2 pages", migrated},
        {R"([{"id":"a","name":"A","cards":[{"id":"c"}]}])", false, "failed to decode v2 pages", kBuiltInIds},
        {R"([{"id":"a","name":"A","cards":[{"id":"c"}]}])", true, "failed to decode v2 pages", migrated},
    };
    for (const Case& c : cases) {
        // Removes the pages that the previous case stored, and the flags of the one-time changes
        // with them.
        settings.clear();
        // A case without text leaves the key unset rather than storing an empty value.
        if (*c.v2) settings.setString(kDashboardPagesKey, QString::fromUtf8(c.v2));
        if (c.withLegacy) settings.setString(kDashboardLegacyPagesKey, legacy);
        // Has to exist before the load, as it is the load that logs.
        LogCapture logged;
        const auto pages = service.loadPages();
        EXPECT_EQ(idsOf(pages), c.expected) << c.v2;
        EXPECT_EQ(storedPages(), pages) << c.v2;
        if (c.logged) {
            EXPECT_TRUE(logged.contains(u"DashboardPagesService: "_s + QString::fromUtf8(c.logged))) << c.v2;
        }
        if (c.withLegacy) {
            // The older pages are only read, so their text stays as it was after the move to the
            // new form.
            EXPECT_EQ(settings.getString(kDashboardLegacyPagesKey), legacy);
        }
    }
}

TEST_F(PagesStoreTest, UnreadableLegacyPagesAreLoggedAndReplaced) {
    // The page has no name and so does not read. With no other source left, the built-in pages are
    // used.
    settings.setString(kDashboardLegacyPagesKey, uR"([{"id":"mine"}])"_s);
    LogCapture logged;
    EXPECT_EQ(service.loadPages(), builtInPages());
    EXPECT_TRUE(logged.contains(QStringLiteral("DashboardPagesService: failed to migrate v1 pages: ")));
}

TEST_F(PagesStoreTest, RetiredPageGoesAndMissingBuiltInsAreAppended) {
    // Three kinds of page: a built-in one the user has changed, one that is no longer offered, and
    // the user's own page holding the servers section.
    std::vector<DashboardPage> stored = {
        DashboardPage{u"activity"_s, u"My activity"_s, {sectionCard(u"library_stats"_s)}, true},
        DashboardPage{u"compliance"_s, u"Compliance"_s, {sectionCard(u"compliance_detail"_s)}, true},
        DashboardPage{
            u"page_1"_s, u"Mine"_s, {sectionCard(u"metadata_servers"_s), sectionCard(u"file_activity"_s)}, false},
    };
    service.savePages(stored);
    // Marks the maintenance change as done, so the relocation of the servers section is the only
    // one-time change left for this load.
    settings.setBool(kDashboardMaintenanceAddedKey, true);

    const auto pages = service.loadPages();
    // Stored pages keep their order and the compliance page is dropped. The four missing built-in
    // pages follow in their usual order; activity is already there and is not added again.
    EXPECT_EQ(idsOf(pages),
              (QStringList{u"activity"_s, u"page_1"_s, u"overview"_s, u"quality"_s, u"explorer"_s, u"servers"_s}));
    EXPECT_EQ(pages[0], stored[0]);  // a stored built-in page keeps its own name and cards
    EXPECT_EQ(cardIdsOf(pages[1]), QStringList{u"section_file_activity"_s});  // servers relocated
    EXPECT_EQ(pages.back(), builtInPages().back());
    EXPECT_EQ(storedPages(), pages);
    // This flag is what keeps the next load from taking the section off again.
    EXPECT_EQ(settings.getBool(kDashboardServerRelocatedKey), true);

    // Once relocated, the user may put the servers section anywhere again.
    auto placed = pages;
    placed[1].cards.push_back(sectionCard(u"metadata_servers"_s));
    service.savePages(placed);
    // The page comes back with the servers section on it, which the first load would have removed.
    EXPECT_EQ(service.loadPages(), placed);
}

TEST_F(PagesStoreTest, MaintenanceCardJoinsOverviewOnce) {
    struct Case {
        QStringList overviewSections;
        QStringList expected;
    };
    // The card goes right behind next_actions, wherever that stands, or to the front if the page
    // does not have it. In the last row the card is already there, so it is not added a second
    // time, but the flag is still set.
    const Case cases[] = {
        {{u"library_stats"_s, u"audio_issues"_s, u"next_actions"_s, u"library_health"_s},
         {u"library_stats"_s, u"audio_issues"_s, u"next_actions"_s, u"maintenance"_s, u"library_health"_s}},
        {{u"library_stats"_s, u"audio_issues"_s}, {u"maintenance"_s, u"library_stats"_s, u"audio_issues"_s}},
        {{}, {u"maintenance"_s}},
        {{u"maintenance"_s, u"next_actions"_s}, {u"maintenance"_s, u"next_actions"_s}},
    };
    for (const Case& c : cases) {
        // The flag from the previous case would otherwise stop the card from being added.
        settings.clear();
        DashboardPage overview{u"overview"_s, u"Overview"_s, {}, true};
        for (const QString& id : c.overviewSections) overview.cards.push_back(sectionCard(id));
        service.savePages({overview});
        // The load appends the other built-in pages behind this one, so only the front page is
        // compared.
        const auto pages = service.loadPages();
        EXPECT_EQ(sectionIdsOf(pages.front()), c.expected) << c.overviewSections.join(u',').toStdString();
        EXPECT_EQ(settings.getBool(kDashboardMaintenanceAddedKey), true);
        EXPECT_EQ(storedPages(), pages);
    }

    // Removed afterwards: it does not come back.
    auto pages = service.loadPages();
    // Works on the settings left by the last case, where the flag is already set. An emptied
    // overview therefore stays empty.
    pages.front().cards.clear();
    service.savePages(pages);
    EXPECT_TRUE(service.loadPages().front().cards.empty());
}

TEST_F(PagesStoreTest, ActivePageAndReset) {
    // Before anything is saved there is no active page id, not a default one.
    EXPECT_FALSE(service.loadActivePageId());
    service.saveActivePageId(QStringLiteral("activity"));
    EXPECT_EQ(service.loadActivePageId(), QStringLiteral("activity"));

    // This load also sets the flags of the one-time changes, so the reset below has something to
    // remove.
    auto pages = service.loadPages();
    pages.push_back(DashboardPage{u"page_1"_s, u"Mine"_s, {}, false});
    service.savePages(pages);
    settings.setString(kDashboardLegacyPagesKey, uR"([{"id":"old","name":"Old"}])"_s);
    // Another dashboard setting, there to show that a reset touches only the keys of the pages.
    settings.setString(QStringLiteral("dashboard_collapsed_sections"), QStringLiteral("x"));

    service.resetDashboardSettings();
    for (QLatin1String gone :
         {kDashboardPagesKey, kDashboardLegacyPagesKey, kDashboardActivePageKey, kDashboardServerRelocatedKey}) {
        EXPECT_FALSE(settings.contains(gone)) << gone.data();
    }
    // The maintenance flag is not removed like the others. The built-in overview already has that
    // card, so fresh pages need no such change.
    EXPECT_EQ(settings.getBool(kDashboardMaintenanceAddedKey), true);
    EXPECT_TRUE(settings.contains(QStringLiteral("dashboard_collapsed_sections")));

    // The older page is gone too. Had its key been left behind, this load would have brought "Old"
    // back in front of the built-in pages.
    const auto reloaded = service.loadPages();
    EXPECT_EQ(reloaded, builtInPages());
    EXPECT_EQ(activePageIdAfterLoad(reloaded, service.loadActivePageId()), QStringLiteral("overview"));
    // The relocation flag was removed by the reset and is set again by this load.
    EXPECT_EQ(settings.getBool(kDashboardServerRelocatedKey), true);
}

// The first pages a user gets are the built-in ones; what the user then takes
// off or puts on them stays so on the next load.
TEST_F(PagesStoreTest, EditsToFreshBuiltInPagesSurviveTheNextLoad) {
    // This first load must also mark the one-time changes as done. If it did not, the next load
    // would put the maintenance card back and take the servers section off again, undoing both
    // edits below.
    auto pages = service.loadPages();
    pages.front().cards.erase(pages.front().cards.begin() + 1);  // maintenance
    pages.front().cards.push_back(sectionCard(u"metadata_servers"_s));
    service.savePages(pages);
    EXPECT_EQ(service.loadPages(), pages);
}

}  // namespace
