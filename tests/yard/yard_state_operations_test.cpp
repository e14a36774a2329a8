/*
 * Runs the yard's operations on a real library: reading the list, following it live, clearing it,
 * finding a row by path, reading the naming options and deriving file-based names again. Each test
 * stores rows through add, calls one operation and then reads the rows back, so what is checked is
 * the stored state and not a copy in memory. Work that needs a session goes through onWorker,
 * while operations that take the database are called directly. The live test also needs the event
 * loop to run, which its timed waits take care of.
 */
#include "app/yard/switching_yard_state.h"
#include "app/yard/yard_items_feed.h"
#include "app/yard/yard_list_operations.h"

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_relations.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/season_caches_metadata_bundles.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/naming/settings/local_naming_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/support/stored_words.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

namespace {

using vlx::DbSession;
using vlx::LibraryFileKind;
using vlx::MediaItem;

// Switching Yard rows in a real encrypted library.
class YardOperationsTest : public ::testing::Test {
protected:
    // Declared first so that the folder exists when the library is opened in it and is deleted
    // after the fixture has let go of the library.
    QTemporaryDir dir;
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dir.path());

    // The typed flag marks the name as entered by the user, which deriving names again has to
    // respect.
    qint64 add(const QString& path, const char* status, std::optional<QString> newName = std::nullopt,
               bool typed = false) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = path.section(u'/', -1);
        // The extension is what follows the last dot, so a.en.srt gets .srt and not .en.srt.
        item.extension = u'.' + path.section(u'.', -1);
        item.status = vlx::StoredYardStatus::fromText(QString::fromLatin1(status));
        item.newName = std::move(newName);
        item.customNameApplied = typed;
        EXPECT_TRUE(vlx::saveMediaItem(*database, item));
        return item.id;
    }

    // Checks the result and returns the bare value, so tests can use it directly. The work
    // receives a session that belongs to the run, so it should return data and not the session.
    template <class F>
    auto onWorker(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result) << (result ? std::string() : result.error().message.toStdString());
        return *result;
    }

    // Reads the row anew on each call, so a check after an operation sees what was stored. The id
    // must belong to an existing row, because the optional is dereferenced without a test.
    MediaItem row(qint64 id) {
        return *onWorker([id](DbSession& s) { return vlx::selectById<vlx::MediaItems>(s, id); });
    }
};

TEST_F(YardOperationsTest, TheListLeavesOutBookkeepingRowsAndCountsWaitingItems) {
    const qint64 first = add(QStringLiteral("/media/in/a.mkv"), "Pending");
    add(QStringLiteral("/media/in/a.en.srt"), "Sidecar");
    const qint64 third = add(QStringLiteral("/media/in/b.mkv"), "Review");
    const qint64 fourth = add(QStringLiteral("/media/in/c.mkv"), "Pending");
    // The Sidecar row is stored but not listed, and the remaining rows come in the order they were
    // added. The count of 2 covers the Pending rows; Review does not add to it.
    const vlx::YardItems yard = onWorker([](DbSession& s) { return vlx::readYardItems(s); });
    std::vector<qint64> ids;
    for (const MediaItem& item : yard.items) ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<qint64>{first, third, fourth}));
    EXPECT_EQ(yard.pendingCount, 2);
}

TEST_F(YardOperationsTest, TheStateFollowsTheTable) {
    // The state is declared before the owner and so outlives it: locals are destroyed in reverse
    // order, and whatever hangs on the owner is gone before the state it writes to.
    vlx::SwitchingYardState state;
    QObject owner;
    vlx::LibraryStreamContext context;
    context.database = database;
    // Following starts on an empty table, so the rows added next have to arrive as updates and
    // cannot come from a first read.
    vlx::followYardItems(&owner, context, state);
    const qint64 first = add(QStringLiteral("/media/in/a.mkv"), "Pending");
    add(QStringLiteral("/media/in/a.en.srt"), "Sidecar");
    const auto shownIds = [&] {
        std::vector<qint64> ids;
        for (const MediaItem& item : state.allItems()) ids.push_back(item.id);
        return ids;
    };
    // The update arrives through the event loop, which qWaitFor keeps running for up to 5000 ms. A
    // plain comparison here would run before the state had heard of the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownIds() == std::vector<qint64>{first}; }, 5000));
    EXPECT_EQ(state.pendingCount(), 1);
    MediaItem item = row(first);
    item.status = vlx::YardStatus::Ready;
    ASSERT_TRUE(vlx::saveMediaItem(*database, item));
    // Changing an existing row must reach the state just as adding one does. The check after it
    // makes sure the count fell because the item became Ready and not because the list went empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.pendingCount() == 0; }, 5000));
    EXPECT_EQ(state.allItems().front().status, QStringLiteral("Ready"));
}

TEST_F(YardOperationsTest, ClearingTheListDeletesEveryRowAndItsRelationsAfterAnAuditEntry) {
    const qint64 video = add(QStringLiteral("/media/in/a.mkv"), "Ready", QStringLiteral("A (2001).mkv"));
    const qint64 sidecar = add(QStringLiteral("/media/in/a.en.srt"), "Sidecar");
    add(QStringLiteral("/media/in/b.mkv"), "Error");
    // Links the video to its sidecar, so that the later check for an empty relations table has
    // something to prove.
    onWorker([&](DbSession& s) {
        vlx::MediaRelationsCompanion relation;
        relation.parentItemId = video;
        relation.childItemId = sidecar;
        relation.relationKind = QStringLiteral("sidecar");
        return vlx::insertMediaRelation(s, relation);
    });
    const QDateTime now = QDateTime::currentDateTime();
    // The cached season stays valid for six hours after the moment passed to the clearing, so if
    // it disappears, that is the work of the clearing and not of its age.
    vlx::ProxySeasonCache season;
    season.tvdbId = 81189;
    season.season = 1;
    season.cachedAt = now;
    season.expiresAt = now.addSecs(6 * 3600);
    ASSERT_TRUE(vlx::saveSeasonCache(*database, season));
    vlx::SwitchingYardState state;
    // A selected id would point to a deleted row after the clearing, so the selection in the state
    // has to be emptied along with the table.
    state.setSelectedIds({video});
    // The result counts the Sidecar row too, although the list does not show it: two videos and
    // one subtitle make 3.
    EXPECT_EQ(vlx::clearYardList(*database, state, now), 3);
    // The next look-ups read the season's episodes afresh.
    EXPECT_TRUE(onWorker([](DbSession& s) { return vlx::selectWhere<vlx::ProxySeasonCaches>(s); }).empty());
    EXPECT_TRUE(state.selectedIds().isEmpty());
    EXPECT_TRUE(onWorker([](DbSession& s) { return vlx::selectWhere<vlx::MediaItems>(s); }).empty());
    EXPECT_TRUE(onWorker([](DbSession& s) { return vlx::selectWhere<vlx::MediaRelations>(s); }).empty());

    // An empty list is cleared too, and says so.
    EXPECT_EQ(onWorker([&](DbSession& s) { return vlx::clearYardList(s, now); }), 0);
    // Sorted by id, so the entry of the first clearing comes first. Two entries show that clearing
    // an empty list is recorded as well.
    const auto audit = onWorker([](DbSession& s) { return vlx::selectWhere<vlx::AuditLogEntries>(s, "ORDER BY id"); });
    ASSERT_EQ(audit.size(), 2u);
    EXPECT_EQ(audit[0].operation, QStringLiteral("delete"));
    EXPECT_EQ(audit[0].targetPath, QStringLiteral("Switching Yard list (3 items)"));
    // Both sides are parsed, so differences in spacing do not matter, while the fields and their
    // values do.
    EXPECT_EQ(nlohmann::ordered_json::parse(audit[0].details->toStdString()),
              nlohmann::ordered_json::parse(R"({"action":"clearList","count":3,"source":"Switching Yard"})"));
    EXPECT_EQ(audit[1].targetPath, QStringLiteral("Switching Yard list (0 items)"));
}

TEST_F(YardOperationsTest, LooseLookUpFindsTheOldestRowOfTheSameFileWithItsLetterCase) {
    // Two rows share one path, and the one added first must win. The Duplicate row is there to
    // make a wrong choice visible.
    const qint64 oldest = add(QStringLiteral("/media/in/Show/a.mkv"), "Ready");
    add(QStringLiteral("/media/in/Show/a.mkv"), "Duplicate");
    const qint64 sidecar = add(QStringLiteral("/media/in/Show/a.en.srt"), "Sidecar");
    // Turns "not found" into 0, so hits and misses can be compared in the same way.
    const auto find = [&](const char* path) {
        const auto found =
            onWorker([path](DbSession& s) { return vlx::findItemByPathLoosely(s, QString::fromUtf8(path)); });
        return found ? found->id : 0;
    };
    EXPECT_EQ(find("/media/in/Show/a.mkv"), oldest);
    // The path is tidied before it is compared: the single dot and the double slash drop out, and
    // Show/.. cancels itself, which leaves /media/in/Show/a.mkv. The letter case is kept, so
    // "show" on the next line finds nothing.
    EXPECT_EQ(find("/media/in/./Show//../Show/a.mkv"), oldest);
    EXPECT_EQ(find("/media/in/show/a.mkv"), 0);
    // Sidecar rows can be found by path even though the list leaves them out.
    EXPECT_EQ(find("/media/in/Show/a.en.srt"), sidecar);
    EXPECT_EQ(find("/media/in/Show/b.mkv"), 0);
}

TEST_F(YardOperationsTest, NamingOptionsTakeTheListedProfilesInListOrder) {
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    const auto profile = [&](const char* name) {
        vlx::RenameProfile p;
        p.name = QString::fromLatin1(name);
        EXPECT_TRUE(vlx::saveRenameProfile(*database, p));
        return p.id;
    };
    const qint64 seven = profile("Seven");
    const qint64 other = profile("Other");
    // An id well past the last one saved, so it stands for a profile that is listed in the
    // settings but has no row.
    const qint64 missing = other + 100;
    // The ids are stored as text. Of the three entries the missing one is skipped without an
    // error, and the repeated one is kept, so Seven comes out twice. Other has a row but is not
    // listed and must not appear.
    settings.setStringList(QStringLiteral("naming_rules_photo"),
                           {QString::number(seven), QString::number(missing), QString::number(seven)});
    vlx::local_naming_settings::setAppendText(settings, QStringLiteral("trip"));

    const auto photo =
        onWorker([&](DbSession& s) { return vlx::localNamingOptions(s, settings, LibraryFileKind::photo); });
    std::vector<QString> names;
    for (const auto& p : photo.profiles) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Seven"), QStringLiteral("Seven")}));
    EXPECT_EQ(photo.appendText, QStringLiteral("trip"));
    // No list was stored for audio, so it has no profiles; the ones for photos are not used in
    // their place.
    const auto audio =
        onWorker([&](DbSession& s) { return vlx::localNamingOptions(s, settings, LibraryFileKind::audio); });
    EXPECT_TRUE(audio.profiles.empty());
}

TEST_F(YardOperationsTest, FileBasedNamesAreDerivedAgainWithoutTouchingTypedOrChangedNames) {
    // Each row stands for one case: a new name, a name that equals the current one, a song without
    // a proposal, a typed name, a video, an item in Review, and a row that changes during the run.
    const qint64 renamed = add(QStringLiteral("/media/in/IMG_1.jpg"), "Ready", QStringLiteral("old.jpg"));
    const qint64 same = add(QStringLiteral("/media/in/2024-05-01.jpg"), "Ready", QStringLiteral("x.jpg"));
    const qint64 song = add(QStringLiteral("/media/in/track01.mp3"), "No Action");
    const qint64 typed = add(QStringLiteral("/media/in/IMG_2.jpg"), "Ready", QStringLiteral("Mine.jpg"), true);
    const qint64 video = add(QStringLiteral("/media/in/film.mkv"), "Ready", QStringLiteral("Film (2001).mkv"));
    const qint64 review = add(QStringLiteral("/media/in/IMG_3.jpg"), "Review", QStringLiteral("r.jpg"));
    const qint64 raced = add(QStringLiteral("/media/in/IMG_4.jpg"), "Ready", QStringLiteral("r4.jpg"));

    std::set<LibraryFileKind> asked;
    // Called with a kind, it returns the function that names files of that kind. The set's insert
    // reports false for a kind seen before, so asking twice fails the test.
    const auto namerFor = [&](LibraryFileKind kind) -> vlx::FileBasedNamer {
        EXPECT_TRUE(asked.insert(kind).second) << "options read twice for one kind";
        return [this, raced](const QString& path) -> std::optional<QString> {
            if (path.endsWith(QLatin1String("IMG_1.jpg"))) return QStringLiteral("2024-05-01 Beach.jpg");
            if (path.endsWith(QLatin1String("2024-05-01.jpg"))) return QStringLiteral("2024-05-01.jpg");
            if (path.endsWith(QLatin1String("track01.mp3"))) return QStringLiteral("Artist - Song.mp3");
            if (path.endsWith(QLatin1String("IMG_4.jpg"))) {
                // The user types a name while the run is under way.
                MediaItem item = row(raced);
                item.newName = QStringLiteral("Typed meanwhile.jpg");
                item.customNameApplied = true;
                EXPECT_TRUE(vlx::saveMediaItem(*database, item));
                // The run still gets a usable name, although the row was given a typed one a
                // moment ago. It has to notice the change before it writes, or the user's name
                // would be replaced by this one.
                return QStringLiteral("2024-06-01.jpg");
            }
            return std::nullopt;
        };
    };
    const auto changed = vlx::rederiveFileBasedNames(*database, QStringLiteral("tv=in_place;movie=in_place"), namerFor);
    ASSERT_TRUE(changed) << changed.error().toStdString();
    // The new photo name, the cleared one and the song make 3. The row changed during the run is
    // not counted, since nothing was written to it.
    EXPECT_EQ(*changed, 3);
    // The video leads to no request for a namer, so no other kind shows up here.
    EXPECT_EQ(asked, (std::set<LibraryFileKind>{LibraryFileKind::photo, LibraryFileKind::audio}));

    EXPECT_EQ(row(renamed).newName, QStringLiteral("2024-05-01 Beach.jpg"));
    EXPECT_EQ(row(renamed).status, QStringLiteral("Ready"));
    // The derived name is the one the file already has, so the proposal is removed and the status
    // becomes No Action. The song below goes the other way, from No Action to Ready, because its
    // derived name differs.
    EXPECT_EQ(row(same).newName, std::nullopt);
    EXPECT_EQ(row(same).status, QStringLiteral("No Action"));
    EXPECT_EQ(row(song).newName, QStringLiteral("Artist - Song.mp3"));
    EXPECT_EQ(row(song).status, QStringLiteral("Ready"));
    // These three keep their names for different reasons: one was typed, one is a video, and one
    // is in Review.
    EXPECT_EQ(row(typed).newName, QStringLiteral("Mine.jpg"));
    EXPECT_EQ(row(video).newName, QStringLiteral("Film (2001).mkv"));
    EXPECT_EQ(row(review).newName, QStringLiteral("r.jpg"));
    EXPECT_EQ(row(raced).newName, QStringLiteral("Typed meanwhile.jpg"));
    // The mark has to survive together with the name, since it is what protects the name in the
    // next run.
    EXPECT_TRUE(row(raced).customNameApplied);
}

}  // namespace
