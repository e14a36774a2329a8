// The naming-compliance check over a real library, its cache file and the
// shared result screens watch.
#include "app/core/file_io.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "tests/browse/show_rows.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Two names count as the same when their keys are equal, so this key decides which differences a
// compliance check overlooks.
TEST(ComplianceNameKey, NamesDifferingInCaseSeparatorsOrExtensionShareAKey) {
    struct Case {
        QString name;
        QString key;
    };
    // The last extension goes, letters become lower case, and a run of spaces, dots, hyphens or
    // underscores becomes one space, with none left at the ends. "a.b.c.mkv" loses just ".mkv",
    // and its other dots turn into spaces.
    const Case cases[] = {
        {u"Show Name - S01E02 - Title.MKV"_s, u"show name s01e02 title"_s},
        {u"Show.Name.S01E02.Title.mkv"_s, u"show name s01e02 title"_s},
        {u"  Show__Name--S01E02 .avi"_s, u"show name s01e02"_s},
        {u".hidden"_s, u"hidden"_s},  // its only dot is the first character: kept, then made a separator
        {u"a.b.c.mkv"_s, u"a b c"_s},
        {u"NoExtension"_s, u"noextension"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(complianceNameKey(c.name), c.key) << c.name.toStdString();
    // Brackets and the year are not separators, so a missing year is a real difference.
    EXPECT_NE(complianceNameKey(u"Heat (1995).mkv"_s), complianceNameKey(u"Heat.mkv"_s));
}

// Joins a database, a settings file, a shared state and the service that works on them. The
// service holds pointers to the settings and the state, and being declared last it is destroyed
// before either.
class NamingComplianceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        database = test::openTestDatabase(appData);
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        // The database is handed over as a callback that returns the fixture's pointer, whereas
        // the settings and the state are plain pointers that the fixture goes on owning.
        service = std::make_unique<NamingComplianceService>(
            NamingComplianceParts{[this] { return database; }, settings.get(), &state, appData});
    }
    // Closes the library while the temporary directory still exists, since its files lie inside.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Derives the file name and extension from the path: "/tv/expanse.102.mkv" gives
    // "expanse.102.mkv" and ".mkv". A missing show or title is stored as such, which is how tests
    // make rows that cannot be named.
    qint64 addEpisode(const QString& path, std::optional<QString> show, int season, int episode,
                      std::optional<QString> title, std::optional<qint64> tvdb = std::nullopt) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"."_s + path.section(u'.', -1);
        row.showName = std::move(show);
        row.seriesTvdbId = tvdb;
        row.season = season;
        row.episode = episode;
        row.episodeTitle = std::move(title);
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        // Saving fills in the id, which a deviation later carries to point back at its row.
        return row.id;
    }
    qint64 addFilm(const QString& path, std::optional<QString> title, std::optional<QString> year) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"."_s + path.section(u'.', -1);
        row.title = std::move(title);
        row.year = std::move(year);
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row.id;
    }
    // Keeps the database worker busy until the promise is kept, so a check
    // waits for its rows meanwhile.
    std::promise<void> holdDatabaseBusy() {
        // The caller keeps the promise and the job waits on its future. Sharing the future makes
        // the lambda copyable. Destroying the promise without a value also ends the wait, so a
        // test that stops early does not leave the worker blocked for good.
        std::promise<void> release;
        (void)database->submit([released = release.get_future().share()](DbSession&) -> DbResult<void> {
            released.wait();
            return {};
        });
        return release;
    }
    QString cachePath() const { return QDir(appData).filePath(u"compliance_cache.json"_s); }

    QTemporaryDir dir;
    QString appData;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    ComplianceState state;
    std::unique_ptr<NamingComplianceService> service;
};

// Keeps the order of the result, so comparing with a list also checks the sorting.
QStringList deviatingPaths(const ComplianceResult& result) {
    QStringList paths;
    for (const NamingDeviation& deviation : result.deviations) paths << deviation.filePath;
    return paths;
}

TEST_F(NamingComplianceTest, ListsEveryEpisodeAndFilmWhoseNameDiffersEpisodesFirst) {
    // Changes the expected film names: "Ronin.mkv" is now right without its year, and "heat
    // 1995.mkv" is wrong because of it.
    settings->setBool(u"movies_include_year"_s, false);
    addFilm(u"/films/heat 1995.mkv"_s, u"Heat"_s, u"1995"_s);  // the year is not part of the name now
    addFilm(u"/films/Ronin.mkv"_s, u"Ronin"_s, u"1998"_s);
    addFilm(u"/films/untitled.mkv"_s, std::nullopt, std::nullopt);
    // Differs from the expected name at most in the case of its extension, and the comparison
    // ignores that.
    addEpisode(u"/tv/Show Name - S01E02 - Title.MKV"_s, u"Show Name"_s, 1, 2, u"Title"_s);
    const qint64 badEpisode = addEpisode(u"/tv/expanse.102.mkv"_s, u"The Expanse"_s, 1, 2, u"Dulcinea"_s);
    // With no show name there is nothing to compare the file with. Like the untitled film it is
    // left out of the totals, so seven rows give five files.
    addEpisode(u"/tv/unknown.mkv"_s, std::nullopt, 1, 1, std::nullopt);
    // The user's chosen show name is what the file should carry.
    ASSERT_TRUE(test::addChosenNameRow(*database, u"show"_s, 77, std::nullopt, u"Chosen Show"_s,
                                       QDateTime(QDate(2026, 1, 1), QTime(8, 0))));
    // The file matches the show name in its own row. It deviates only because id 77 leads to the
    // chosen name.
    addEpisode(u"/tv/Stored Show - S02E01 - Pilot.mkv"_s, u"Stored Show"_s, 2, 1, u"Pilot"_s, 77);

    const ComplianceResult result = checkNamingCompliance(*database, currentNamingSettings(*settings));

    EXPECT_EQ(result.totalFiles, 5);
    EXPECT_EQ(result.compliantFiles, 2);
    EXPECT_EQ(result.deviatingFiles, 3);
    // The films were added first, yet the episodes lead the list.
    EXPECT_EQ(deviatingPaths(result), (QStringList{u"/tv/expanse.102.mkv"_s, u"/tv/Stored Show - S02E01 - Pilot.mkv"_s,
                                                   u"/films/heat 1995.mkv"_s}));
    ASSERT_EQ(result.deviations.size(), 3U);
    EXPECT_EQ(result.deviations[0],
              (NamingDeviation{u"/tv/expanse.102.mkv"_s, u"expanse.102.mkv"_s, u"The Expanse - S01E02 - Dulcinea.mkv"_s,
                               false, u"episode"_s, badEpisode}));
    EXPECT_EQ(result.deviations[1].expectedFileName, u"Chosen Show - S02E01 - Pilot.mkv"_s);
    EXPECT_EQ(result.deviations[2].expectedFileName, u"Heat.mkv"_s);
    EXPECT_EQ(result.deviations[2].mediaType, u"movie"_s);
    EXPECT_TRUE(result.checkedAt.has_value());
}

TEST_F(NamingComplianceTest, EveryRowOfALibraryLargerThanOneReadIsChecked) {
    // The check reads a few thousand rows at a time; these span several reads.
    std::vector<LibraryEpisode> rows;
    QStringList off;
    // Each 1500th row gets a name that does not fit, three in all, so 4497 are right. Row 1500 is
    // season 16, episode 0, but is called "show.1500.mkv".
    for (int i = 1; i <= 4500; ++i) {
        LibraryEpisode row;
        row.showName = u"Show"_s;
        row.season = 1 + i / 100;
        row.episode = i % 100;
        row.episodeTitle = u"T"_s;
        // Pads both numbers to two digits with zeros, as the expected names do, so that the other
        // rows match exactly.
        const QString code =
            u"S%1E%2"_s.arg(*row.season, 2, 10, QLatin1Char('0')).arg(*row.episode, 2, 10, QLatin1Char('0'));
        row.fileName = i % 1500 == 0 ? u"show.%1.mkv"_s.arg(i) : u"Show - %1 - T.mkv"_s.arg(code);
        // The counter in the folder gives each row a path of its own.
        row.filePath = u"/tv/%1/"_s.arg(i) + row.fileName;
        row.extension = u".mkv"_s;
        // Has to come before the row is moved into the list, which leaves its strings unspecified.
        if (i % 1500 == 0) off << row.filePath;
        rows.push_back(std::move(row));
    }
    ASSERT_TRUE(saveLibraryEpisodes(*database, rows).has_value());

    const ComplianceResult result = checkNamingCompliance(*database, currentNamingSettings(*settings));

    EXPECT_EQ(result.totalFiles, 4500);
    EXPECT_EQ(result.compliantFiles, 4497);
    // The full list in its order shows that no row was skipped, repeated or rearranged where one
    // read ends and the next begins.
    EXPECT_EQ(deviatingPaths(result), off);
}

TEST_F(NamingComplianceTest, PublishingWritesTheCacheTheSharedResultAndTheTimeOfTheCheck) {
    // Has to listen before the first check, or that check's signal would be missed.
    QSignalSpy changed(&state, &ComplianceState::changed);
    // An empty library still gives a result. It is published like any other, so "checked, nothing
    // found" differs from "never checked".
    const ComplianceResult empty = *service->checkAndPublish();
    EXPECT_EQ(empty.totalFiles, 0);
    EXPECT_EQ(empty.compliantFiles, 0);
    EXPECT_TRUE(empty.deviations.empty());
    ASSERT_TRUE(state.value());
    EXPECT_EQ(*state.value(), empty);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(settings->getInt(u"cvn_last_compliance_scan_ms"_s).has_value());
    EXPECT_TRUE(QFile::exists(cachePath()));

    addEpisode(u"/tv/expanse.102.mkv"_s, u"The Expanse"_s, 1, 2, u"Dulcinea"_s);
    const ComplianceResult one = *service->checkAndPublish();
    EXPECT_EQ(one.deviatingFiles, 1);
    // Read by a separate cache object on the same directory, so the values come from the file and
    // not from the service.
    const auto cached = ComplianceCacheService(appData).read();
    ASSERT_TRUE(cached.has_value());
    // The cache keeps the time to the millisecond.
    ComplianceResult expected = one;
    expected.checkedAt = QDateTime::fromMSecsSinceEpoch(one.checkedAt->toMSecsSinceEpoch());
    EXPECT_EQ(*cached, expected);
    EXPECT_EQ(state.value()->deviatingFiles, 1);
}

// Atomic because the message handler runs on whichever thread logs, and the checks run on threads
// of their own.
std::atomic<int> checksLogged{0};

void countChecks(QtMsgType, const QMessageLogContext&, const QString& message) {
    // Recognises a finished check by a piece of its log line. If that wording changes, the count
    // stays at zero and the test using it fails.
    if (message.contains(u"compliant, "_s)) ++checksLogged;
}

TEST_F(NamingComplianceTest, ACheckThatComesWhileOneRunsGetsThatOnesResult) {
    addEpisode(u"/tv/expanse.102.mkv"_s, u"The Expanse"_s, 1, 2, u"Dulcinea"_s);
    // The database is held busy, so the first check cannot end before the
    // second one has asked.
    std::promise<void> release = holdDatabaseBusy();
    checksLogged = 0;
    // The handler applies to the whole process and swallows the other messages meanwhile, so the
    // previous one is put back after the checks.
    const QtMessageHandler previous = qInstallMessageHandler(countChecks);
    std::vector<std::future<std::shared_ptr<const ComplianceResult>>> callers;
    // Each caller needs a thread of its own, because checkAndPublish does not return before its
    // result is there.
    for (int i = 0; i < 2; ++i)
        callers.push_back(std::async(std::launch::async, [this] { return service->checkAndPublish(); }));
    // Gives both callers time to arrive while the worker is held. Were the database released
    // sooner, the first check might end before the second began, and two checks would be right.
    QTest::qWait(500);
    release.set_value();
    std::vector<std::shared_ptr<const ComplianceResult>> results;
    for (auto& caller : callers) {
        ASSERT_EQ(caller.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        results.push_back(caller.get());
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(checksLogged.load(), 1);
    // Compares the pointers, so two equal results from separate checks would not pass.
    EXPECT_EQ(results[0], results[1]);  // the very same result
    EXPECT_EQ(results[0]->deviatingFiles, 1);
}

TEST_F(NamingComplianceTest, ACheckThatANamingChangeOvertookPublishesNothing) {
    addEpisode(u"/tv/expanse.102.mkv"_s, u"The Expanse"_s, 1, 2, u"Dulcinea"_s);
    std::promise<void> release = holdDatabaseBusy();
    auto check = std::async(std::launch::async, [this] { return service->checkAndPublish(); });
    QTest::qWait(300);
    // Has to come before the release. Otherwise the check could finish and publish first, and the
    // change would no longer overtake it.
    service->invalidate();  // the settings changed while the check waited for the database
    release.set_value();
    ASSERT_EQ(check.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The caller still gets the result it waited for. What is held back is the shared result, the
    // cache file and the time of the check.
    EXPECT_EQ(check.get()->deviatingFiles, 1);
    EXPECT_EQ(state.value(), nullptr);
    EXPECT_FALSE(QFile::exists(cachePath()));
    EXPECT_FALSE(settings->getInt(u"cvn_last_compliance_scan_ms"_s).has_value());

    service->checkAndPublish();  // the next check publishes again
    ASSERT_TRUE(state.value());
    EXPECT_TRUE(QFile::exists(cachePath()));
}

TEST_F(NamingComplianceTest, ACacheFileThatIsNotAResultReadsAsNothing) {
    const ComplianceCacheService cache(appData);
    EXPECT_FALSE(cache.read().has_value());  // no file
    EXPECT_FALSE(cache.readOverview().has_value());
    // The label names the case in a failure message, and reads says whether the file is accepted.
    // The full read and the overview have to agree on that.
    struct Case {
        const char* what;
        QByteArray text;
        bool reads;
    };
    // A single case is accepted: the counts are enough, a missing list reads as empty, and a time
    // that is not a number reads as no time. One bad deviation, however, rejects the file as a
    // whole. The 200 nested lists sit under a key the result does not use, so the depth limit
    // holds for the entire text.
    const Case cases[] = {
        {"empty", "", false},
        {"not JSON", "{\"totalFiles\": 1,", false},
        {"no totalFiles", R"({"compliantFiles":1,"deviatingFiles":0,"deviations":[]})", false},
        {"a deviation without its id",
         R"({"totalFiles":1,"compliantFiles":0,"deviatingFiles":1,"deviations":[{"filePath":"/a.mkv",)"
         R"("currentFileName":"a.mkv","expectedFileName":"A.mkv","isCompliant":false,"mediaType":"movie"}]})",
         false},
        {"deviations that are not a list",
         R"({"totalFiles":1,"compliantFiles":0,"deviatingFiles":1,"deviations":{"a":{"filePath":"/a.mkv",)"
         R"("currentFileName":"a.mkv","expectedFileName":"A.mkv","isCompliant":false,"mediaType":"movie","id":1}}})",
         false},
        {"a deviation that is not an object",
         R"({"totalFiles":1,"compliantFiles":0,"deviatingFiles":1,"deviations":[7]})", false},
        {"time as text, no list", R"({"totalFiles":2,"compliantFiles":2,"deviatingFiles":0,"checkedAtMs":"noon"})",
         true},
        {"nested deeper than a result may be",
         R"({"totalFiles":1,"compliantFiles":0,"deviatingFiles":0,"extra":)" + QByteArray(200, '[') +
             QByteArray(200, ']') + "}",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the file of the previous case, so each text is read on its own.
        ASSERT_TRUE(writeFileAtomically(cache.path(), c.text).has_value());
        const auto read = cache.read();
        ASSERT_EQ(read.has_value(), c.reads);
        EXPECT_EQ(cache.readOverview().has_value(), c.reads);
        // For a rejected text there is nothing more to look at. The values below belong to the one
        // accepted case, whose total is 2.
        if (!read) continue;
        EXPECT_EQ(read->totalFiles, 2);
        EXPECT_FALSE(read->checkedAt.has_value());
        EXPECT_TRUE(read->deviations.empty());
    }
}

TEST_F(NamingComplianceTest, ALargeResultIsWrittenInPartsAndReadBackWhole) {
    ComplianceResult stored;
    stored.totalFiles = 3000;
    stored.compliantFiles = 1000;
    stored.deviatingFiles = 2000;
    // Whole milliseconds, the precision the cache keeps, so the result can be compared without
    // adjusting it first.
    stored.checkedAt = QDateTime::fromMSecsSinceEpoch(1767000000000);
    for (int i = 0; i < 2000; ++i) {
        // The dash and the accented letters take two or three bytes each in UTF-8, so mixing up
        // bytes and characters would spoil the names read back.
        const QString name = u"show.s01e%1 — ünïcode.mkv"_s.arg(i);
        stored.deviations.push_back({u"/tv/Show/"_s + name, name, u"Show - S01E%1.mkv"_s.arg(i), false,
                                     i % 2 ? u"movie"_s : u"episode"_s, i + 1});
    }
    const ComplianceCacheService cache(appData);
    cache.write(stored);
    // Guards the test itself: 262144 bytes over 2000 entries is about 131 bytes each. If the
    // entries became shorter, the result might fit in fewer parts and prove less.
    ASSERT_GT(QFileInfo(cache.path()).size(), 4 * 64 * 1024);  // several parts
    const auto read = cache.read();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, stored);
    // Reading the overview straight from the file has to give the same as working it out from the
    // full result.
    EXPECT_EQ(cache.readOverview(), complianceOverviewOf(stored));
}

TEST_F(NamingComplianceTest, RenamedFilesLeaveTheCachedResult) {
    addEpisode(u"/tv/expanse.102.mkv"_s, u"The Expanse"_s, 1, 2, u"Dulcinea"_s);
    addEpisode(u"/tv/expanse.103.mkv"_s, u"The Expanse"_s, 1, 3, u"Remember the Cant"_s);
    service->checkAndPublish();

    // Another letter case is another file here; dot segments are the same path.
    EXPECT_EQ(service->dropRenamedFromCompliance({u"/TV/expanse.102.mkv"_s})->deviatingFiles, 2);
    // The path comes down to "/tv/expanse.102.mkv" once the dot and the "x/.." are resolved.
    const auto after = service->dropRenamedFromCompliance({u"/tv/./x/../expanse.102.mkv"_s});
    ASSERT_TRUE(after);
    EXPECT_EQ(deviatingPaths(*after), QStringList{u"/tv/expanse.103.mkv"_s});
    // A renamed file is still in the library and now counts as compliant: compliant goes from 0 to
    // 1, deviating from 2 to 1, and the total stays at 2.
    EXPECT_EQ(after->compliantFiles, 1);
    EXPECT_EQ(after->totalFiles, 2);
    // The object returned is also the one published, and the cache file is rewritten to match.
    EXPECT_EQ(state.value(), after);
    EXPECT_EQ(deviatingPaths(*ComplianceCacheService(appData).read()), QStringList{u"/tv/expanse.103.mkv"_s});

    // The state still holds a result at this point, but without the file nothing is dropped from
    // it: the call gives null and the state is emptied as well.
    ASSERT_TRUE(QFile::remove(cachePath()));
    EXPECT_EQ(service->dropRenamedFromCompliance({u"/tv/expanse.103.mkv"_s}), nullptr);
    EXPECT_EQ(state.value(), nullptr);
}

TEST_F(NamingComplianceTest, ANamingChangeThrowsTheResultAwayUntilTheNextCheck) {
    addEpisode(u"/tv/expanse.102.mkv"_s, u"The Expanse"_s, 1, 2, u"Dulcinea"_s);
    service->checkAndPublish();
    service->invalidate();
    EXPECT_EQ(state.value(), nullptr);
    EXPECT_FALSE(QFile::exists(cachePath()));
    // A second call finds neither file nor result and has to pass without trouble.
    service->invalidate();  // nothing left to delete
    auto load = service->loadCachedComplianceIfEmpty();
    // Keeps the event loop turning while it waits. A plain blocking wait would hold up whatever is
    // queued for this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 5000));
    // The load finds no cache file, so an old result cannot come back after the naming has
    // changed.
    EXPECT_EQ(state.value(), nullptr);
}

TEST_F(NamingComplianceTest, TheCachedResultIsLoadedOnlyIntoAnEmptyState) {
    ComplianceResult stored;
    stored.totalFiles = 4;
    stored.compliantFiles = 4;
    // Written past the service, so the file exists while the shared state is still empty.
    ComplianceCacheService(appData).write(stored);

    auto load = service->loadCachedComplianceIfEmpty();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 5000));
    ASSERT_TRUE(state.value());
    EXPECT_EQ(*state.value(), stored);

    // Differs from the cached result, which has a total of 4, so a load that replaced it would
    // show.
    auto newer = std::make_shared<const ComplianceResult>(ComplianceResult{9, 9, 0, {}, std::nullopt});
    state.set(newer);
    load = service->loadCachedComplianceIfEmpty();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 5000));
    // Compares pointers: the state has to keep this very object, as the file may be older than
    // what is already published.
    EXPECT_EQ(state.value(), newer);
}

TEST_F(NamingComplianceTest, TheOverviewIsReadFromTheCacheWithoutItsListUntilTheListIsAskedFor) {
    addEpisode(u"/tv/expanse.101.mkv"_s, u"The Expanse"_s, 1, 1, u"Dulcinea"_s);
    addEpisode(u"/tv/expanse.102.mkv"_s, u"The Expanse"_s, 1, 2, u"The Big Empty"_s);
    addEpisode(u"/tv/expanse.103.mkv"_s, u"The Expanse"_s, 1, 3, u"Remember the Cant"_s);
    // The one file with a proper name, so four files give three deviations.
    addFilm(u"/films/Heat (1995).mkv"_s, u"Heat"_s, u"1995"_s);
    const std::shared_ptr<const ComplianceResult> checked = service->checkAndPublish();
    ASSERT_EQ(checked->deviations.size(), 3U);

    // The next start of the program: nothing published yet.
    ComplianceState started;
    // Uses the same database, settings and directory but a state of its own, so the cache file is
    // all that reaches it from the earlier check. That state is declared first and outlives the
    // service.
    NamingComplianceService restarted(
        NamingComplianceParts{[this] { return database; }, settings.get(), &started, appData});
    auto load = restarted.loadCachedOverviewIfEmpty();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 5000));
    // Only the overview is filled in. The full result stays unset, so a reader can tell that the
    // list has not been loaded.
    EXPECT_EQ(started.value(), nullptr);
    ASSERT_TRUE(started.overview());
    EXPECT_EQ(*started.overview(), complianceOverviewOf(*checked));
    EXPECT_EQ(started.overview()->listedDeviations, 3);
    // Two names are kept although three deviations are counted, so the number has to be taken from
    // listedDeviations and not from the length of this list.
    EXPECT_EQ(started.overview()->firstDeviatingNames, (QStringList{u"expanse.101.mkv"_s, u"expanse.102.mkv"_s}));

    // An overview alone does not count as a loaded result, so this call still reads the full list.
    load = restarted.loadCachedComplianceIfEmpty();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 5000));
    ASSERT_TRUE(started.value());
    EXPECT_EQ(*started.value(), *checked);
    EXPECT_EQ(*started.overview(), complianceOverviewOf(*checked));

    restarted.invalidate();
    // Dropping the result takes the overview along, and the load after it finds no cache file to
    // restore it from.
    EXPECT_FALSE(started.overview());
    load = restarted.loadCachedOverviewIfEmpty();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 5000));
    EXPECT_FALSE(started.overview());
}

}  // namespace
}  // namespace vlx
