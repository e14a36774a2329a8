// The About page's diagnostics summary, on facts read from a real encrypted
// library database.
#include "app/safety/support/diagnostics_summary.h"
#include "app/db/db_session.h"
#include "app/safety/support/about_links.h"
#include "app/safety/updates/release_trust.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

const QDateTime kSummaryNow(QDate(2026, 7, 1), QTime(10, 0));

ApiLatencyRecord latencyTotals(qint64 count, qint64 sum, qint64 min, qint64 max,
                               std::optional<int> lastStatus = std::nullopt) {
    ApiLatencyRecord record;
    record.count = count;
    record.sumMs = sum;
    record.minMs = min;
    record.maxMs = max;
    record.lastStatus = lastStatus;
    return record;
}

TEST(DiagnosticsSummary, SizesAndAveragesAreWrittenAsTheSummaryShowsThem) {
    const std::pair<std::optional<qint64>, QString> sizes[] = {
        {std::nullopt, u"(loading)"_s}, {1023, u"1023 B"_s},        {1536, u"1.5 KB"_s},
        {1048575, u"1024.0 KB"_s},      {5 * 1048576, u"5.0 MB"_s}, {1073741824, u"1.00 GB"_s},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(diagnosticsSizeText(bytes), text);
    ApiLatencyRecord record = latencyTotals(4, 10, 1, 5);
    EXPECT_EQ(averageLatencyMs(record), 3);
    EXPECT_EQ(latencyStatisticsText(record), u"4 calls · avg 3ms · min 1ms · max 5ms"_s);
    record = latencyTotals(1, 7, 7, 7, 200);
    EXPECT_EQ(latencyStatisticsText(record), u"1 call · avg 7ms · min 7ms · max 7ms · last 200"_s);
    EXPECT_EQ(averageLatencyMs(ApiLatencyRecord{}), 0);
}

TEST(DiagnosticsSummary, TheHealthLineJudgesTheApiHostByItsRecentFailuresInARow) {
    const QString api = u"api.example"_s;
    const auto failing = [](qint64 inARow, std::optional<int> lastStatus) {
        ApiLatencyRecord record = latencyTotals(inARow + 1, 100, 10, 50, lastStatus);
        record.consecFail = inARow;
        record.lastAt = kSummaryNow.addSecs(-60);
        return record;
    };
    const QString fine = u"Recent requests are going through normally."_s;
    const QString unreachable =
        u"Recent requests couldn't get through. Check your internet connection — if your "
        u"connection is fine, see the Service status link below."_s;
    const QString degraded =
        u"Online services may be having trouble right now. See the Service status link below for updates."_s;
    const QString nothing =
        u"No recent online activity to judge. Run the connectivity self-test above for a live check."_s;
    const std::pair<std::optional<ApiLatencyTable>, QString> cases[] = {
        {std::nullopt, nothing},
        {ApiLatencyTable{}, nothing},
        {ApiLatencyTable{{u"other.example"_s, failing(5, 503)}}, nothing},
        {ApiLatencyTable{{api, failing(1, 404)}}, fine},
        {ApiLatencyTable{{api, failing(3, 404)}}, unreachable},
        {ApiLatencyTable{{api, failing(3, -1)}}, unreachable},
        {ApiLatencyTable{{api, failing(3, 500)}}, degraded},
    };
    for (const auto& [table, sentence] : cases) {
        EXPECT_EQ(onlineServicesSentence(onlineServicesHealth(table, api, kSummaryNow)), sentence)
            << sentence.toStdString();
    }
}

TEST(DiagnosticsSummary, TheTextCarriesTheCountsOfARealDatabaseAndTheLatencyPerHost) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto database = test::openTestDatabase(folder.path());
    const auto seeded = database->run([](DbSession& session) -> DbResult<bool> {
        for (const QByteArray& sql :
             {QByteArray("INSERT INTO track_record_entries (source_path, target_path, original_file_name, "
                         "new_file_name, source_directory, changed_at, source, change_type, reverted_at) "
                         "VALUES ('/a', '/b', 'a', 'b', '/', 1, 'manual_rename', 'rename', NULL)"),
              QByteArray("INSERT INTO track_record_entries (source_path, target_path, original_file_name, "
                         "new_file_name, source_directory, changed_at, source, change_type, reverted_at) "
                         "VALUES ('/c', '/d', 'c', 'd', '/', 2, 'manual_rename', 'rename', 3)")}) {
            if (auto done = session.execute(sql); !done) return tl::make_unexpected(done.error());
        }
        return true;
    });
    ASSERT_TRUE(seeded.has_value()) << seeded.error().message.toStdString();
    InstallationFacts facts;
    facts.version = u"2.1.0"_s;
    facts.dbSchemaVersion = 55;
    facts.dbPath = u"/data/velmora.sqlite"_s;
    facts.dbFileSize = 1536;
    facts.osVersion = u"Debian GNU/Linux 12"_s;
    ASSERT_TRUE(database->run([&facts](DbSession& session) -> DbResult<bool> {
        readDatabaseCounts(session, facts);
        return true;
    }));
    (void)closeLibraryDatabase(database);
    EXPECT_EQ(facts.trackRecordEntries, 2);
    EXPECT_EQ(facts.revertedEntries, 1);
    EXPECT_EQ(facts.libraryMovies, 0);

    const QString withoutLatency = diagnosticsSummaryText(facts, u"api.example"_s, kSummaryNow);
    EXPECT_EQ(withoutLatency.split(u'\n').mid(0, 10),
              (QStringList{u"Application: Velmora"_s, u"Version: 2.1.0+0"_s, u"Platform: Linux"_s,
                           u"OS version: Debian GNU/Linux 12"_s, u"DB schema version: 55"_s,
                           u"DB path: /data/velmora.sqlite"_s, u"DB file size: 1.5 KB"_s,
                           u"GPU encoders verified: (loading)"_s, QString(), u"Counts:"_s}));
    EXPECT_TRUE(withoutLatency.contains(u"\n  Track Record entries: 2 (1 reverted)\n"_s));
    EXPECT_TRUE(withoutLatency.endsWith(u"  Online services health: noRecentData"_s));

    facts.apiLatency = ApiLatencyTable{};
    EXPECT_FALSE(diagnosticsSummaryText(facts, u"api.example"_s, kSummaryNow).contains(u"API latency"_s));
    std::optional<ApiLatencyRecord> failing;
    for (int i = 0; i < 3; ++i) failing = withExchange(failing, 30, 503, kSummaryNow.addSecs(-60));
    (*facts.apiLatency)[u"api.example"_s] = *failing;
    (*facts.apiLatency)[u"images.example"_s] = withExchange(std::nullopt, 12, 200, kSummaryNow.addSecs(-10));
    (*facts.apiLatency)[u"quiet.example"_s] = latencyTotals(1, 5, 5, 5);
    const QString summary = diagnosticsSummaryText(facts, u"api.example"_s, kSummaryNow);
    EXPECT_TRUE(
        summary.endsWith(u"  Online services health: degraded\n\n"
                         u"API latency (per host, since last factory reset):\n"
                         u"  images.example: 1 calls, avg 12ms, min 12ms, max 12ms, last status 200\n"
                         u"  api.example: 3 calls, avg 30ms, min 30ms, max 30ms, last status 503\n"
                         u"  quiet.example: 1 calls, avg 5ms, min 5ms, max 5ms"_s))
        << summary.toStdString();
    facts.trackRecordEntries.reset();
    facts.revertedEntries.reset();
    EXPECT_TRUE(diagnosticsSummaryText(facts, u"api.example"_s, kSummaryNow)
                    .contains(u"\n  Track Record entries: (loading)\n"_s));
}

TEST(AboutLinks, EachButtonOpensItsPageOnTheBuildsHosts) {
    updates::ReleaseTrust release;
    release.webHost = QUrl(u"https://www.example.org"_s);
    release.downloadHost = QUrl(u"https://downloads.example.org/"_s);
    AboutAddresses addresses = aboutAddressesOf(release);
    addresses.issueTracker = QUrl(u"https://tracker.example.org/velmora/issues"_s);
    const auto addressOf = [](const QList<AboutLink>& links, const QString& label) {
        for (const AboutLink& link : links) {
            if (link.label == label) return link.address.toString();
        }
        return QString();
    };
    EXPECT_EQ(addressOf(projectLinks(addresses), u"Changelog"_s), u"https://www.example.org/changelog"_s);
    EXPECT_EQ(addressOf(communityLinks(addresses), u"Report a bug"_s),
              u"https://tracker.example.org/velmora/issues/new?template=bug_report.yml"_s);
    EXPECT_EQ(addressOf(communityLinks(addresses), u"Request a feature"_s),
              u"https://tracker.example.org/velmora/issues/new?template=feature_request.yml"_s);
    EXPECT_EQ(componentSourcesAddress(addresses).toString(), u"https://downloads.example.org/source/"_s);
    EXPECT_EQ(metadataSourceAddress().toString(), u"https://thetvdb.com"_s);
    for (const auto& [address, openable] : {std::pair{u"https://thetvdb.com"_s, true},
                                            {u"file:///etc/passwd"_s, false},
                                            {u"javascript:alert(1)"_s, false},
                                            {QString(), false}}) {
        EXPECT_EQ(isOpenableLink(QUrl(address)), openable) << address.toStdString();
    }
}

}  // namespace
}  // namespace vlx::support
