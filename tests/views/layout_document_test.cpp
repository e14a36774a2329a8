/*
 * Checks the JSON document that carries dashboard pages out of the program and back in by copy and
 * paste. Building writes pages under a schema name and a version, reading checks both and either
 * returns pages or one error message, and merging puts the pages read into a working list. Reading
 * skips single bad pages and fails only when none is left. Merging is the step that settles
 * clashes of ids, so pages that were read should go through it before they join others.
 */
#include "app/core/json.h"
#include "app/views/dashboard/layout_exchange/layout_document.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "tests/support/fixtures.h"
#include "tests/views/dashboard_page_ids.h"

#include <gtest/gtest.h>

using namespace vlx;
using namespace vlx::test;
using namespace Qt::StringLiterals;

namespace {

using vlx::test::idsOf;

// The arguments go in as raw JSON, so a caller who wants a string must bring its own quotes. This
// lets a case pass the version as 1, 1.0 or "1".
QString document(const QString& pages, const QString& version = u"1"_s,
                 const QString& schema = uR"("vlx-dashboard-layout")"_s) {
    // The arg call with several arguments replaces the markers in one pass, so a percent sign
    // inside the pages is not taken for a marker.
    return uR"({"schema":%1,"version":%2,"pages":%3})"_s.arg(schema, version, pages);
}

const QString kOnePage = uR"([{"id":"p","name":"P"}])"_s;

QString pageNamed(const QString& name) {
    return document(uR"([{"id":"p","name":"%1"}])"_s.arg(name));
}

TEST(LayoutDocument, WritesTheTwoSpaceDocument) {
    // The milliseconds are set because the export time is written with three decimals.
    ManualClock clock(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589)));
    const DashboardPage page{u"page_1"_s, u"Mine"_s, {}, false};
    // Compared as whole text, so key order, indentation and the lack of a final newline are all
    // part of the format.
    EXPECT_EQ(buildLayoutDocument({page}, u"active"_s, clock),
              u"{\n"
              "  \"schema\": \"vlx-dashboard-layout\",\n"
              "  \"version\": 1,\n"
              "  \"exportedAt\": \"2025-03-14T09:26:53.589\",\n"
              "  \"scope\": \"active\",\n"
              "  \"pages\": [\n"
              "    {\n"
              "      \"id\": \"page_1\",\n"
              "      \"name\": \"Mine\",\n"
              "      \"cards\": [],\n"
              "      \"builtIn\": false\n"
              "    }\n"
              "  ]\n"
              "}"_s);
}

TEST(LayoutDocument, ExportedPagesComeBackUnchanged) {
    ManualClock clock;
    auto pages = builtInPages();
    // The card holds a config key with nested values that no reader needs to know. It must come
    // back as it was, so config is carried whole.
    pages.push_back(
        DashboardPage{u"page_1"_s,
                      u"Mine"_s,
                      {DashboardCard{u"stat_1"_s, u"stat"_s, Json::parse(R"({"statKind":"x","later":[1,{}]})")}},
                      false});
    const LayoutImport read = parseLayoutDocument(buildLayoutDocument(pages, u"all"_s, clock));
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.pages, pages);
}

TEST(LayoutDocument, EveryRefusalHasItsMessage) {
    struct Case {
        QString pasted;
        QString message;
    };
    // The checks run in the order of the rows: blank text, JSON and size, root type, schema,
    // version, pages. The two oversized rows give the same message as broken JSON, and the limit
    // counts UTF-8 bytes: é takes two, so half the limit plus one of them is already too long.
    // 18446744073709551615 does not fit a signed 64-bit number and would wrap to -1 if cast, which
    // the version check would let through. In the last row all four pages are unreadable, the
    // fourth because its card has no type.
    const Case cases[] = {
        {u""_s, u"Paste a JSON payload first."_s},
        {u" \n\t\n "_s, u"Paste a JSON payload first."_s},
        {u"{schema"_s, u"Not valid JSON."_s},
        {pageNamed(QString(kLayoutDocumentMaxBytes, u'n')), u"Not valid JSON."_s},
        {pageNamed(QString(kLayoutDocumentMaxBytes / 2 + 1, QChar(0x00e9))), u"Not valid JSON."_s},
        {u"[1]"_s, u"Expected a JSON object at the root."_s},
        {u"\"text\""_s, u"Expected a JSON object at the root."_s},
        {document(kOnePage, u"1"_s, u"\"other\""_s), uR"(Unknown schema "other". Expected "vlx-dashboard-layout".)"_s},
        {uR"({"version":1,"pages":[]})"_s, uR"(Unknown schema "null". Expected "vlx-dashboard-layout".)"_s},
        {document(kOnePage, u"2"_s), uR"(Unsupported export version "2". Max supported is 1.)"_s},
        {document(kOnePage, u"1.0"_s), uR"(Unsupported export version "1.0". Max supported is 1.)"_s},
        {document(kOnePage, u"\"1\""_s), uR"(Unsupported export version "1". Max supported is 1.)"_s},
        {document(kOnePage, u"18446744073709551615"_s),
         uR"(Unsupported export version "18446744073709551615". Max supported is 1.)"_s},
        {uR"({"schema":"vlx-dashboard-layout","pages":[]})"_s,
         uR"(Unsupported export version "null". Max supported is 1.)"_s},
        {uR"({"schema":"vlx-dashboard-layout","version":1})"_s, uR"(Missing or invalid "pages" array.)"_s},
        {document(u"{}"_s), uR"(Missing or invalid "pages" array.)"_s},
        {document(u"[]"_s), u"No valid pages found in the payload."_s},
        {document(uR"([1,"p",{"name":"no id"},{"id":"c","name":"C","cards":[{"id":"x"}]}])"_s),
         u"No valid pages found in the payload."_s},
    };
    for (const Case& c : cases) {
        const LayoutImport read = readPastedLayout(c.pasted);
        EXPECT_EQ(read.error, c.message) << c.pasted.left(80).toStdString();
        // A refusal brings no pages along, so a caller can test either field.
        EXPECT_TRUE(read.pages.empty());
    }
}

TEST(LayoutDocument, ReadsWhatItCanAndIgnoresTheRest) {
    struct Case {
        QString pasted;
        QStringList ids;
    };
    // Blank space around the text is dropped before the size is measured: the third row is 76
    // characters of frame plus a name 100 short of the limit, so it fits by 24, though the 200
    // spaces would push it over. Versions below 1 are read, since only newer ones are refused. The
    // scope and export time are not checked, even for type.
    const Case cases[] = {
        {document(uR"([{"id":"a","name":"A"},{"name":"no id"},{"id":"b","name":"B","builtIn":true}])"_s),
         {u"a"_s, u"b"_s}},
        {u"\n\n  "_s + document(kOnePage, u"0"_s) + u"\n\n"_s, {u"p"_s}},
        {u"\n"_s + pageNamed(QString(kLayoutDocumentMaxBytes - 100, u'n')) + QString(200, u' '), {u"p"_s}},
        {document(kOnePage, u"-3"_s), {u"p"_s}},
        {uR"({"schema":"vlx-dashboard-layout","version":1,"scope":"elsewhere","exportedAt":7,"pages":[{"id":"p","name":"P"}]})"_s,
         {u"p"_s}},
    };
    for (const Case& c : cases) {
        const LayoutImport read = readPastedLayout(c.pasted);
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        EXPECT_EQ(idsOf(read.pages), c.ids);
    }
}

TEST(LayoutDocument, MergeGivesCollidingPagesFreshIds) {
    auto working = builtInPages();
    working.push_back(DashboardPage{u"page_1"_s, u"Mine"_s, {}, false});
    // One id clashes with a built-in page, one is free, and one repeats the page imported just
    // before it.
    const std::vector<DashboardPage> imported = {
        DashboardPage{u"overview"_s, u"Their overview"_s, {sectionCard(u"library_stats"_s)}, true},
        DashboardPage{u"page_3"_s, u"Theirs"_s, {}, false},
        DashboardPage{u"page_3"_s, u"Theirs again"_s, {}, false},
    };
    mergeImportedPages(working, imported);
    // Five built-in pages, page_1 and three imported ones make nine.
    ASSERT_EQ(working.size(), 9u);
    // The clashing page takes the smallest free number, 2, as page_1 is taken. It also loses its
    // built-in mark, so it can be deleted like a user's own page.
    EXPECT_EQ(working[6], (DashboardPage{u"page_2"_s, u"Their overview"_s, {sectionCard(u"library_stats"_s)}, false}));
    EXPECT_EQ(working[7], (DashboardPage{u"page_3"_s, u"Theirs"_s, {}, false}));
    // Ids given out during the merge count as taken: by now 1, 2 and 3 are in use, so the second
    // page_3 becomes page_4.
    EXPECT_EQ(working[8], (DashboardPage{u"page_4"_s, u"Theirs again"_s, {}, false}));
    EXPECT_EQ(working.front(), builtInPages().front());
}

// Cards are told apart by id; a pasted page that repeats one must not make two
// cards that are removed together.
TEST(LayoutDocument, RepeatedCardIdsBecomeDistinct) {
    // The third card already has the id that a plain numbered suffix would give the second one.
    // The new id must therefore avoid cards further down the page too, not just those before it.
    const LayoutImport read = readPastedLayout(document(
        uR"([{"id":"p","name":"P","cards":[{"id":"stat_1","cardType":"stat","config":{"statKind":"a"}},)"
        R"({"id":"stat_1","cardType":"stat","config":{"statKind":"b"}},{"id":"stat_1_2","cardType":"stat"}]}])"_s));
    ASSERT_TRUE(read.error.isEmpty());
    std::vector<DashboardPage> working;
    mergeImportedPages(working, read.pages);
    ASSERT_EQ(working.size(), 1u);
    const auto& cards = working[0].cards;
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].id, u"stat_1"_s);
    // The configs show that the cards kept their order and contents, and that only the id of the
    // second one changed.
    EXPECT_EQ(cards[0].config["statKind"], "a");
    EXPECT_EQ(cards[1].config["statKind"], "b");
    EXPECT_NE(cards[1].id, cards[0].id);
    EXPECT_NE(cards[1].id, cards[2].id);
    EXPECT_EQ(cards[2].id, u"stat_1_2"_s);
}

}  // namespace
