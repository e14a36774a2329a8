/*
 * Checks the JSON document that carries explorer views and the store that keeps them in
 * explorer_views.json inside a folder. The document tests build text around a views list and
 * expect a decoded list, an empty optional or an exception. The store tests compare the list that
 * each change returns; several then open a second store on the same folder, because the first one
 * can also answer from memory. Lists are mostly reduced to names, which pins order and spelling
 * together.
 */
#include "app/home_media/explorer/explorer_views.h"

#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using vlx::test::str;

ExplorerView namedView(const char* name, const char* groupBy = "resolution") {
    ExplorerView view;
    view.name = str(name);
    view.settings.groupBy = str(groupBy);
    return view;
}

QStringList viewNames(const std::vector<ExplorerView>& views) {
    QStringList names;
    for (const ExplorerView& view : views) names << view.name;
    return names;
}

// Both arguments are pasted in as raw JSON, so a version can be an integer, a float or a quoted
// string, and views must bring its own brackets.
QByteArray viewsDocument(const std::string& views, const std::string& version = "1") {
    return QByteArray::fromStdString(R"({"schema":"vlx-explorer-views","version":)" + version + R"(,"views":)" +
                                     views + "}");
}

TEST(ExplorerViewsDocument, ReadsOnlyTheDocumentItKnows) {
    const std::string one = R"([{"name":"A","groupBy":"resolution"}])";
    EXPECT_EQ(decodeExplorerViews(viewsDocument(one))->size(), 1U);
    // Versions below 1, even negative ones, are read like version 1.
    EXPECT_EQ(decodeExplorerViews(viewsDocument(one, "0"))->size(), 1U);
    EXPECT_EQ(decodeExplorerViews(viewsDocument(one, "-3"))->size(), 1U);
    // A version of 1.0 is refused although it equals 1, because it parses as a floating-point
    // number; the quoted "1" is a string and fails too.
    for (const char* version : {"1.0", "2", "\"1\""})
        EXPECT_EQ(decodeExplorerViews(viewsDocument(one, version)), std::nullopt) << version;
    EXPECT_EQ(decodeExplorerViews(R"({"schema":"vlx-explorer-view","version":1,"views":[]})"), std::nullopt);
    EXPECT_EQ(decodeExplorerViews(R"({"schema":"vlx-explorer-views","version":1,"views":{}})"), std::nullopt);
    // Text that is not JSON throws instead of giving nullopt, so a caller has two kinds of failure
    // to handle.
    EXPECT_THROW(decodeExplorerViews("not json"), Json::exception);
}

TEST(ExplorerViewsDocument, ChecksEachView) {
    // Four of the seven entries survive: the ones dropped have a space inside groupBy, a blank
    // name or a name made of emoji alone. The number 42 is turned into text, and the name of 70
    // letters is cut to 60.
    const auto views = *decodeExplorerViews(viewsDocument(
        R"([{"name":"Trimmed","groupBy":"  resolution "},
            {"name":"Capital","groupBy":"Resolution","metric":"bad value","chartType":7},
            {"name":"Spaced","groupBy":"video codec"},
            {"name":"   ","groupBy":"resolution"},
            {"name":"😀😀","groupBy":"resolution"},
            {"name":42,"groupBy":"extension","searchQuery":"  dark\u200b "},
            {"name":")" + std::string(70, 'x') + R"(","groupBy":"extension"}])"));
    ASSERT_EQ(viewNames(views), (QStringList{QStringLiteral("Trimmed"), QStringLiteral("Capital"), QStringLiteral("42"), QString(60, u'x')}));
    EXPECT_EQ(views[0].settings.groupBy, QStringLiteral("resolution"));
    EXPECT_EQ(views[1].settings.groupBy, QStringLiteral("Resolution"));
    // A metric with a space and a numeric chart type fall back to the defaults, while a bad
    // groupBy costs the whole view.
    EXPECT_EQ(views[1].settings.metric, QStringLiteral("count"));
    EXPECT_EQ(views[1].settings.chartType, QStringLiteral("bar"));
    EXPECT_EQ(views[1].settings.contentFilter, QStringLiteral("all"));
    EXPECT_EQ(views[2].settings.searchQuery, QStringLiteral("dark"));
}

TEST(ExplorerViewsDocument, ReadsOnlyTheFirstHundredEntries) {
    std::string list = "[";
    for (int i = 0; i < 150; ++i) {
        if (i > 0) list += ",";
        // The first ten entries lack a groupBy and are dropped, yet they use up the limit: 100
        // entries read minus 10 bad ones leaves 90. A limit on kept views would give 100.
        list += i < 10 ? R"({"name":"bad"})" : R"({"name":"v)" + std::to_string(i) + R"(","groupBy":"extension"})";
    }
    list += "]";
    EXPECT_EQ(decodeExplorerViews(viewsDocument(list))->size(), 90U);
}

TEST(ExplorerViewsDocument, WritesTheViewsInOrderAndReadsThemBack) {
    ExplorerView view = namedView("Codecs", "videoCodec");
    view.settings.searchQuery = QStringLiteral("dark");
    const QByteArray text = encodeExplorerViews({view, namedView("Sizes")}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
    // The prefix fixes the key order, the three-digit milliseconds and the defaults written out in
    // full; the second view is left to the round trip below.
    EXPECT_TRUE(text.startsWith(R"({"schema":"vlx-explorer-views","version":1,"exportedAt":"2026-01-02T03:04:05.006Z","views":[{"schema":"vlx-explorer-view","name":"Codecs","groupBy":"videoCodec","metric":"count","chartType":"bar","contentFilter":"all","searchQuery":"dark"})"))
        << text.toStdString();
    EXPECT_EQ(decodeExplorerViews(text), (std::vector<ExplorerView>{view, namedView("Sizes")}));
}

class ExplorerViewsStoreTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString file() const { return QDir(folder.path()).filePath(QStringLiteral("explorer_views.json")); }
};

TEST_F(ExplorerViewsStoreTest, SavesReplacesRenamesAndDeletesByName) {
    ExplorerViewsStore store(folder.path());
    EXPECT_TRUE(store.loadViews().empty());
    store.saveView(namedView("Codecs"));
    store.saveView(namedView("SIZES"));
    store.saveView(namedView("Years"));
    // Same name in other letter case: replaced in its place, new spelling kept.
    EXPECT_EQ(viewNames(store.saveView(namedView("codecs", "extension"))), (vlx::test::texts({"codecs", "SIZES", "Years"})));
    // Renaming to a name another view holds in other case drops that other view.
    EXPECT_EQ(viewNames(store.renameView(QStringLiteral("codecs"), QStringLiteral(" Sizes "))),
              (vlx::test::texts({"Sizes", "Years"})));
    // Unlike saving, renaming and deleting look up the view by exact case, so "years" finds
    // nothing here and "sizes" finds nothing below.
    EXPECT_EQ(viewNames(store.renameView(QStringLiteral("years"), QStringLiteral("Other"))),
              (vlx::test::texts({"Sizes", "Years"})));
    EXPECT_EQ(viewNames(store.deleteView(QStringLiteral("sizes"))), (vlx::test::texts({"Sizes", "Years"})));
    EXPECT_EQ(viewNames(store.deleteView(QStringLiteral("Sizes"))), (vlx::test::texts({"Years"})));

    // Another store of the same folder reads what was written.
    ExplorerViewsStore again(folder.path());
    const auto read = again.loadViews();
    ASSERT_EQ(viewNames(read), (vlx::test::texts({"Years"})));
    // Hidden files are listed as well, so a temporary file left behind by a write would show up
    // here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), vlx::test::texts({"explorer_views.json"}));
}

TEST_F(ExplorerViewsStoreTest, RenamingCleansTheNameAndKeepsTheViewsChoices) {
    ExplorerViewsStore store(folder.path());
    store.saveView(namedView("Unwatched", "videoCodec"));
    store.saveView(namedView("Kids"));
    // Runs of white space inside the new name shrink to one space, and the ends are trimmed.
    const auto renamed = store.renameView(QStringLiteral("Unwatched"), QStringLiteral("  To   watch\n"));
    EXPECT_EQ(viewNames(renamed), (vlx::test::texts({"To watch", "Kids"})));
    EXPECT_EQ(renamed.front().settings, namedView("x", "videoCodec").settings);
    EXPECT_EQ(viewNames(store.renameView(QStringLiteral("To watch"), QString(200, u'x'))),
              (QStringList{QString(60, u'x'), QStringLiteral("Kids")}));
    // A name that cleans to nothing, or a view that is not there, leaves the list.
    for (const auto& [from, to] : {std::pair{QString(60, u'x'), QStringLiteral(" \t ")},
                                   std::pair{QStringLiteral("Gone"), QStringLiteral("New")}}) {
        EXPECT_EQ(viewNames(store.renameView(from, to)), (QStringList{QString(60, u'x'), QStringLiteral("Kids")}));
    }
}

TEST_F(ExplorerViewsStoreTest, RefusesAHundredAndFirstName) {
    ExplorerViewsStore store(folder.path());
    // The names v0 to v99 fill the store to its limit, and since each is appended, v5 sits at
    // index 5.
    for (int i = 0; i < 100; ++i) store.saveView(namedView(QStringLiteral("v%1").arg(i).toUtf8().constData()));
    EXPECT_EQ(store.saveView(namedView("new")).size(), 100U);
    EXPECT_FALSE(viewNames(store.loadViews()).contains(QStringLiteral("new")));
    // A full store still accepts a name it already holds, here in other case, because replacing
    // does not grow the list.
    const auto replaced = store.saveView(namedView("V5", "extension"));
    EXPECT_EQ(replaced[5].name, QStringLiteral("V5"));
    EXPECT_EQ(replaced[5].settings.groupBy, QStringLiteral("extension"));
}

TEST_F(ExplorerViewsStoreTest, AnUnreadableFileIsLoggedKeptAndReplacedByTheNextSave) {
    vlx::test::writeFile(folder.path(), QStringLiteral("explorer_views.json"), "{broken");
    vlx::test::LogCapture log;
    ExplorerViewsStore store(folder.path());
    EXPECT_TRUE(store.loadViews().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("ExplorerViewsStore: unreadable — ")));
    // Loading leaves the broken file untouched; the save that follows is what puts a readable
    // document in its place.
    EXPECT_EQ(vlx::test::readFile(file()), QByteArray("{broken"));
    store.saveView(namedView("Only"));
    EXPECT_EQ(viewNames(ExplorerViewsStore(folder.path()).loadViews()), vlx::test::texts({"Only"}));
}

TEST_F(ExplorerViewsStoreTest, ADocumentItCannotReadIsSetAsideByTheFirstSave) {
    // This is valid JSON of a higher version, which decodes to nullopt, while "{broken" throws;
    // both must end up set aside in the same way.
    const QByteArray later = viewsDocument(R"([{"name":"Newer","groupBy":"resolution"}])", "2");
    for (const QByteArray& stored : {later, QByteArray("{broken")}) {
        QTemporaryDir own;
        vlx::test::writeFile(own.path(), QStringLiteral("explorer_views.json"), stored);
        ExplorerViewsStore store(own.path());
        EXPECT_TRUE(store.loadViews().empty());
        store.saveView(namedView("Only"));
        const QStringList aside = QDir(own.path()).entryList({QStringLiteral("explorer_views.json.unreadable-*")});
        ASSERT_EQ(aside.size(), 1) << stored.toStdString();
        EXPECT_EQ(vlx::test::readFile(QDir(own.path()).filePath(aside.front())), stored);
        EXPECT_EQ(viewNames(ExplorerViewsStore(own.path()).loadViews()), vlx::test::texts({"Only"}));
        // Only the first write sets a file aside.
        store.saveView(namedView("Second"));
        // After the first save the file is one this store wrote itself, so the second save must
        // not add another copy.
        EXPECT_EQ(QDir(own.path()).entryList({QStringLiteral("explorer_views.json.unreadable-*")}), aside);
    }
}

TEST_F(ExplorerViewsStoreTest, AFailedWriteKeepsTheChangeInMemory) {
    // A plain file stands where the store expects its folder, so nothing can be created beneath
    // it.
    const QString blocked = QDir(folder.path()).filePath(QStringLiteral("not-a-folder"));
    vlx::test::writeFile(folder.path(), QStringLiteral("not-a-folder"), "x");
    vlx::test::LogCapture log;
    ExplorerViewsStore store(blocked);
    EXPECT_EQ(viewNames(store.saveView(namedView("Kept"))), vlx::test::texts({"Kept"}));
    EXPECT_TRUE(log.contains(QStringLiteral("ExplorerViewsStore: write failed — ")));
    // Nothing reached the disk, so this list can only come from the store's own memory.
    EXPECT_EQ(viewNames(store.loadViews()), vlx::test::texts({"Kept"}));
}

}  // namespace
