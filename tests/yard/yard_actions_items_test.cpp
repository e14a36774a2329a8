/*
 * Checks the actions on Yard items against the fixture's database and real files: approving,
 * removing, resetting, custom names and picking an episode. Each action runs in a session through
 * onWorker, and the test then reads the rows back to see what was stored. Custom names take three
 * steps in a fixed order: applyCustomNames returns the earlier states, a rename run follows, and
 * putBackUnrenamedCustomNames uses those states for items still there. The last test needs no
 * database, as its functions only choose among the items shown.
 */
#include "tests/yard/batch_rename_fixture.h"

#include "app/yard/actions/yard_item_actions.h"
#include "app/yard/media_item_status.h"
#include "tests/support/stored_words.h"

#include <nlohmann/json.hpp>

namespace {

using namespace Qt::StringLiterals;
using vlx::DbSession;
using vlx::MediaItem;

class YardItemActionsTest : public vlx::test::BatchRenameFixture {
protected:
    // Saves an item with the given status and returns its id. customNameApplied is switched off,
    // so the name counts as a proposed one and not as the user's.
    qint64 item(const QString& file, const QString& status, const std::optional<QString>& newName = u"New.mkv"_s) {
        MediaItem made = readyItem(file, newName);
        made.status = vlx::StoredYardStatus::fromText(status);
        made.customNameApplied = false;
        return save(made);
    }

    // A missing row gives a word no status has, so a comparison fails readably where reading an
    // empty optional would not.
    QString statusOf(qint64 id) { return row(id) ? row(id)->status.text() : u"(gone)"_s; }
};

TEST_F(YardItemActionsTest, ApprovingSetsReadyOnlyOnApprovableItemsAmongTheIds) {
    struct Case {
        const char* status;
        std::optional<QString> newName;
        const char* after;
    };
    // Pending, Unsure, Local Ready and Review become Ready when there is a name. The two Review
    // rows without one, none or empty, stay as they are, and so do Error, Conflict and No Action.
    const Case cases[] = {
        {"Pending", u"A.mkv"_s, "Ready"}, {"Unsure", u"B.mkv"_s, "Ready"},      {"Local Ready", u"C.mkv"_s, "Ready"},
        {"Review", u"D.mkv"_s, "Ready"},  {"Review", std::nullopt, "Review"},   {"Review", u""_s, "Review"},
        {"Error", u"E.mkv"_s, "Error"},   {"Conflict", u"F.mkv"_s, "Conflict"}, {"No Action", u"G.mkv"_s, "No Action"},
        {"Ready", u"H.mkv"_s, "Ready"},
    };
    QList<qint64> ids;
    int n = 0;
    for (const Case& c : cases) ids.append(item(u"in/%1.mkv"_s.arg(n++), QString::fromLatin1(c.status), c.newName));
    // Could be approved by its status and name, but its id is not passed on, so it must stay
    // Pending.
    const qint64 outside = item(u"in/outside.mkv"_s, u"Pending"_s);

    // Counts changed rows: the item that was Ready already is not among the 4, though it ends as
    // Ready too.
    EXPECT_EQ(onWorker([&](DbSession& s) { return vlx::approveYardItems(s, ids); }), 4);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(statusOf(ids[static_cast<qsizetype>(i)]), QString::fromLatin1(cases[i].after)) << i;
    EXPECT_EQ(statusOf(outside), u"Pending"_s);
}

TEST_F(YardItemActionsTest, ReadyItemsByIdsKeepsOnlyRenamableRowsAmongTheIds) {
    const qint64 ready = item(u"in/a.mkv"_s, u"Ready"_s);
    const qint64 unnamed = item(u"in/b.mkv"_s, u"Ready"_s, std::nullopt);
    const qint64 review = item(u"in/c.mkv"_s, u"Review"_s);
    // Ready and named, but its id is not asked for. It would turn up below if the ids were
    // ignored.
    item(u"in/d.mkv"_s, u"Ready"_s);

    const auto found = onWorker([&](DbSession& s) { return vlx::readyItemsByIds(s, {review, unnamed, ready}); });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, ready);
    // No ids means no items, not every ready one.
    EXPECT_TRUE(onWorker([](DbSession& s) { return vlx::readyItemsByIds(s, {}); }).empty());
}

TEST_F(YardItemActionsTest, RemovingDeletesTheRowsWithAnAuditEntryAndLeavesTheFilesAlone) {
    struct Case {
        int removed;
        bool listsPaths;
    };
    // One and three items, because the audit entry is written differently for a single file. The
    // folders rm1 and rm3 keep the two rounds apart.
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        QList<qint64> ids;
        QStringList paths;
        for (int i = 0; i < c.removed; ++i) {
            const QString file = u"rm%1/%2.mkv"_s.arg(c.removed).arg(i);
            ids.append(item(file, u"Ready"_s));
            paths.append(path(file));
        }
        const qint64 kept = item(u"rm%1/kept.mkv"_s.arg(c.removed), u"Ready"_s);
        const QDateTime now = QDateTime::fromString(u"2026-03-01T10:00:00Z"_s, Qt::ISODate);
        // The removal's own value is not needed here, so it is reduced to true, while an error is
        // passed on for onWorker to see.
        onWorker([&](DbSession& s) -> vlx::DbResult<bool> {
            auto done = vlx::removeYardItems(s, ids, paths, now);
            if (!done) return tl::make_unexpected(done.error());
            return true;
        });

        for (qint64 id : ids) EXPECT_FALSE(row(id).has_value());
        EXPECT_TRUE(row(kept).has_value());
        // Only the rows go. The files must still be on the disk.
        for (const QString& file : paths) EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // The newest entry is the one this round wrote, so the second round does not read the
        // first one's.
        const auto audit = onWorker(
            [](DbSession& s) { return vlx::selectWhere<vlx::AuditLogEntries>(s, "ORDER BY id DESC LIMIT 1"); });
        ASSERT_EQ(audit.size(), 1u);
        EXPECT_EQ(audit[0].operation, u"delete"_s);
        // With several items the entry still has one target, the first path. The full list is in
        // the details.
        EXPECT_EQ(audit[0].targetPath, paths.first());
        // Missing details would become an empty text, which parse rejects by throwing, so the test
        // fails in that case too.
        const auto details = nlohmann::json::parse(audit[0].details.value_or(QString()).toStdString());
        EXPECT_EQ(details["count"], c.removed);
        EXPECT_EQ(details["source"], "Switching Yard");
        // The paths key must be absent for a single item, not merely empty.
        EXPECT_EQ(details.contains("paths"), c.listsPaths);
        // One item is named by its file.
        EXPECT_EQ(details.value("fileName", ""), c.listsPaths ? "" : "0.mkv");
        if (c.listsPaths) {
            EXPECT_EQ(details["paths"].size(), static_cast<std::size_t>(c.removed));
        }
    }
}

TEST_F(YardItemActionsTest, RemovingNoActionItemsTakesEveryOneOfThemAndNothingElse) {
    const qint64 first = item(u"in/a.mkv"_s, u"No Action"_s);
    const qint64 second = item(u"in/b.mkv"_s, u"No Action"_s);
    const qint64 ready = item(u"in/c.mkv"_s, u"Ready"_s);

    // Takes no ids: the status alone decides, so both No Action rows go and the Ready one stays.
    EXPECT_EQ(onWorker([](DbSession& s) { return vlx::removeNoActionItems(s); }), 2);
    EXPECT_FALSE(row(first));
    EXPECT_FALSE(row(second));
    EXPECT_TRUE(row(ready));
    EXPECT_TRUE(QFileInfo::exists(path(u"in/a.mkv"_s)));
}

TEST_F(YardItemActionsTest, ResettingForALookUpClearsTheNameTheErrorAndTheUsersName) {
    MediaItem named = readyItem(u"in/a.mkv"_s, u"Mine.mkv"_s);
    // Starts from a failed item with a name and an error text, so that each field the reset clears
    // had something in it.
    named.status = vlx::YardStatus::Error;
    named.errorLog = u"Something failed"_s;
    const qint64 id = save(named);
    const qint64 other = item(u"in/b.mkv"_s, u"Ready"_s);

    // Returns the number of items reset. The second item is not named, and its status is checked
    // at the end.
    EXPECT_EQ(onWorker([&](DbSession& s) { return vlx::resetItemsForLookUp(s, {id}); }), 1);
    const auto reset = row(id);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->status, u"Pending"_s);
    EXPECT_FALSE(reset->newName);
    EXPECT_FALSE(reset->errorLog);
    EXPECT_FALSE(reset->customNameApplied);
    EXPECT_EQ(statusOf(other), u"Ready"_s);
}

// The custom rename: answered names are taken and renamed; an item whose
// rename did not happen (here: a run stopped before it) gets its earlier state
// back; a renamed one has left the Yard.
TEST_F(YardItemActionsTest, CustomNamesAreTakenAndAnItemLeftUnrenamedGetsItsEarlierStateBack) {
    MediaItem proposed = readyItem(u"in/a.mkv"_s, u"Proposed A.mkv"_s);
    proposed.customNameApplied = false;
    // A folder other than the file's own, so it shows that taking a custom name drops it: the file
    // ends up in in/, not in films/.
    proposed.destinationPath = path(u"films"_s);
    const qint64 renamed = save(proposed);
    MediaItem failed = readyItem(u"in/b.mkv"_s, u"Proposed B.mkv"_s);
    // Each of these values differs from what applyCustomNames leaves behind, so the checks at the
    // end can tell a restored row from an untouched one.
    failed.status = vlx::YardStatus::Error;
    failed.errorLog = u"Not found earlier"_s;
    failed.customNameApplied = false;
    failed.destinationPath = path(u"films"_s);
    const qint64 unrenamed = save(failed);
    const qint64 blank = item(u"in/c.mkv"_s, u"Review"_s, u"Kept C.mkv"_s);

    // Covers four kinds of answer: one with spaces to trim, a plain one, a blank one and one for
    // an id that has no row. The last two are skipped, which leaves 2 changes.
    const QMap<qint64, QString> answered{
        {renamed, u"  Mine A.mkv "_s}, {unrenamed, u"Mine B.mkv"_s}, {blank, u"   "_s}, {9999, u"Gone.mkv"_s}};
    // The result must be kept until after the run. The rows now hold the new names, so the earlier
    // name, status, folder and error are known only from it.
    const auto changes = onWorker([&](DbSession& s) { return vlx::applyCustomNames(s, answered); });
    ASSERT_EQ(changes.size(), 2u);
    const auto named = row(unrenamed);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->newName, u"Mine B.mkv"_s);
    EXPECT_TRUE(named->customNameApplied);
    EXPECT_FALSE(named->destinationPath);
    EXPECT_FALSE(named->errorLog);
    EXPECT_EQ(named->status, u"Ready"_s);
    EXPECT_EQ(row(blank)->newName, u"Kept C.mkv"_s);
    EXPECT_EQ(statusOf(blank), u"Review"_s);

    vlx::BatchRenameRun run(*database, state, nullptr);
    // Only the first item is run. The second keeps its custom name and Ready status, just as if
    // the run had stopped before it.
    runAndWait(run, {renamed});
    // Returns 1, since only the second item still has a row to restore.
    EXPECT_EQ(onWorker([&](DbSession& s) { return vlx::putBackUnrenamedCustomNames(s, changes); }), 1);
    // The test files hold their own first relative path as content, so this proves that the file
    // now called Mine A.mkv is the former in/a.mkv.
    EXPECT_EQ(contentOf(u"in/Mine A.mkv"_s), QByteArray("in/a.mkv"));
    EXPECT_FALSE(row(renamed).has_value());  // a renamed item leaves the Yard
    EXPECT_EQ(contentOf(u"in/b.mkv"_s), QByteArray("in/b.mkv"));
    const auto back = row(unrenamed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->newName, u"Proposed B.mkv"_s);
    EXPECT_FALSE(back->customNameApplied);
    EXPECT_EQ(back->destinationPath, path(u"films"_s));
    EXPECT_EQ(back->status, u"Error"_s);
    EXPECT_EQ(back->errorLog, u"Not found earlier"_s);
}

TEST_F(YardItemActionsTest, APickedEpisodeIsKeptAsTheUsersChoiceAndTheItemWaitsToBeNamedAgain) {
    MediaItem episode = readyItem(u"in/Show - 07.mkv"_s, u"Show - S01E07.mkv"_s, u"TV"_s);
    episode.status = vlx::YardStatus::Review;
    episode.season = 1;
    episode.episode = 7;
    episode.episodeEnd = 8;
    episode.episodeTitle = u"Old title"_s;
    episode.overview = u"Old overview"_s;
    const qint64 id = save(episode);

    // The values are season, episode, title and overview. The empty overview must not wipe the
    // stored one, while the title is replaced.
    EXPECT_TRUE(onWorker([&](DbSession& s) { return vlx::setItemEpisode(s, id, {2, 7, u"Chosen"_s, u""_s}); }));
    const auto picked = row(id);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->season, 2);
    EXPECT_EQ(picked->episode, 7);
    // The item covered episodes 7 to 8. A single picked episode ends that range, or the old end
    // would remain beside the new season.
    EXPECT_FALSE(picked->episodeEnd);
    EXPECT_EQ(picked->episodeTitle, u"Chosen"_s);
    EXPECT_EQ(picked->overview, u"Old overview"_s);
    EXPECT_TRUE(picked->manualOverride);
    // Back to Pending without a name, because the old S01E07 name no longer fits season 2.
    EXPECT_EQ(picked->status, u"Pending"_s);
    EXPECT_FALSE(picked->newName);
    // An id without a row gives false and is not an error.
    EXPECT_FALSE(onWorker([&](DbSession& s) { return vlx::setItemEpisode(s, id + 100, {1, 1, {}, {}}); }));
}

TEST(YardShownItemChoices, ButtonsActOnTheShownItemsTheirRulesAllow) {
    auto made = [](qint64 id, const char* status, std::optional<QString> name) {
        MediaItem item;
        item.id = id;
        item.status = vlx::StoredYardStatus::fromText(QString::fromLatin1(status));
        item.newName = std::move(name);
        item.originalPath = u"/m/%1.mkv"_s.arg(id);
        return item;
    };
    // The ids are out of order on purpose, so a result sorted by id can be told from one in the
    // order shown.
    const std::vector<MediaItem> shown = {made(5, "Review", u"A"_s),      made(2, "Ready", u"B"_s),
                                          made(9, "No Action", u"C"_s),   made(1, "Pending", std::nullopt),
                                          made(7, "Ready", std::nullopt), made(3, "No Action", std::nullopt)};
    // Item 1 is Pending, which could be approved, but it has no name, so only 5 is left. In the
    // same way 7 is Ready but cannot be renamed.
    EXPECT_EQ(vlx::approvableIds(shown), (QList<qint64>{5}));
    EXPECT_EQ(vlx::renamableIds(shown), (QList<qint64>{2}));
    // Counts 9 and 3: a name makes no difference here.
    EXPECT_EQ(vlx::noActionCount(shown), 2);
    // The paths follow the order shown, 5 before 3, not the order of the ids asked for. Id 42 is
    // not shown and is passed over.
    EXPECT_EQ(vlx::shownPathsOf(shown, {3, 5, 42}), (QStringList{u"/m/5.mkv"_s, u"/m/3.mkv"_s}));
}

}  // namespace
