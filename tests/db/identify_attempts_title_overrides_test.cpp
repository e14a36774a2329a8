// Identification attempts and title overrides: the generated records through a
// real file, the retry pauses and the due rule, the unique keys of overrides,
// and the override export form with its restore.
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "tests/db/library_table_fixture.h"

#include <QHash>

namespace {

using namespace vlx;
using namespace vlx::test;

using IdentifyAttemptsTest = LibraryFileTest;
using TitleOverridesTest = LibraryFileTest;

const QDateTime kRestoredAt(QDate(2026, 3, 14), QTime(9, 5));

TEST_F(IdentifyAttemptsTest, TheRecordRoundTripsWithValueEqualityAndItsJsonMap) {
    IdentifyAttempt attempt = VLX_TEST_FILLED(IdentifyAttempt, VLX_IDENTIFY_ATTEMPTS_COLUMNS);
    attempt.id = 9;
    ASSERT_TRUE(insertRow(db(), IdentifyAttempts::definition(),
                          IdentifyAttempts::cells(IdentifyAttempts::asCompanion(attempt)), InsertMode::Plain));
    const IdentifyAttempt first = onlyRow<IdentifyAttempts>();
    const IdentifyAttempt second = onlyRow<IdentifyAttempts>();
    EXPECT_EQ(first, attempt);
    EXPECT_EQ(qHash(first), qHash(second));
    EXPECT_TRUE(
        recordText(first).startsWith(QStringLiteral("IdentifyAttempt(id: 9, kind: kind-1, itemKey: itemKey-2, ")));
    const nlohmann::ordered_json json = toJsonMap(first);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "kind", "itemKey", "attemptedAt", "attemptCount",
                                                      "nextDueAt", "fileName"}));
    EXPECT_EQ(json["nextDueAt"], sampleTime(5).toMSecsSinceEpoch());
}

TEST_F(IdentifyAttemptsTest, EachMissInARowWaitsLongerUpToAWeek) {
    const QString show = QStringLiteral("Some Show");
    const QString file = QStringLiteral("Some.Show.S01E01.mkv");
    std::vector<qint64> pauses;
    std::vector<qint64> counts;
    QDateTime now = sampleTime();
    for (int miss = 0; miss < 5; ++miss) {
        auto stored = identifyAttemptsOfKind(db(), QStringLiteral("show"));
        ASSERT_TRUE(stored.has_value());
        const std::optional<IdentifyAttempt> row =
            stored->empty() ? std::nullopt : std::optional<IdentifyAttempt>(stored->front());
        const IdentifyDue due = identifyAttemptDue(row, file, now);
        ASSERT_TRUE(due.due) << miss;
        ASSERT_TRUE(recordIdentifyMiss(db(), QStringLiteral("show"), show, file, now, due.missesSoFar));
        const IdentifyAttempt written = onlyRow<IdentifyAttempts>();
        pauses.push_back(written.attemptedAt.secsTo(*written.nextDueAt));
        counts.push_back(written.attemptCount);
        now = *written.nextDueAt;  // the very moment it is due again
    }
    EXPECT_EQ(pauses, (std::vector<qint64>{3600, 4 * 3600, 24 * 3600, 7 * 24 * 3600, 7 * 24 * 3600}));
    EXPECT_EQ(counts, (std::vector<qint64>{1, 2, 3, 4, 5}));
}

TEST(IdentifyDueRule, FollowsTheDueTimeAndTheFileThatStoodForTheItem) {
    IdentifyAttempt attempt;
    attempt.kind = QStringLiteral("movie");
    attempt.itemKey = QStringLiteral("/films/a.mkv");
    attempt.attemptedAt = sampleTime();
    attempt.attemptCount = 3;
    attempt.nextDueAt = sampleTime(24);
    attempt.fileName = QStringLiteral("a.mkv");
    const QString sameFile = QStringLiteral("a.mkv");

    EXPECT_FALSE(identifyAttemptDue(attempt, sameFile, sampleTime(23)).due);
    const IdentifyDue atTime = identifyAttemptDue(attempt, sameFile, sampleTime(24));
    EXPECT_TRUE(atTime.due);
    EXPECT_EQ(atTime.missesSoFar, 3);
    const IdentifyDue renamed = identifyAttemptDue(attempt, QStringLiteral("b.mkv"), sampleTime(1));
    EXPECT_TRUE(renamed.due);
    EXPECT_EQ(renamed.missesSoFar, 0);

    attempt.fileName = std::nullopt;
    EXPECT_FALSE(identifyAttemptDue(attempt, QStringLiteral("b.mkv"), sampleTime(1)).due);
    attempt.nextDueAt = std::nullopt;
    EXPECT_TRUE(identifyAttemptDue(attempt, QStringLiteral("b.mkv"), sampleTime(1)).due);
    EXPECT_TRUE(identifyAttemptDue(std::nullopt, sameFile, sampleTime()).due);
}

TEST_F(IdentifyAttemptsTest, AManualMatchAndARootRemovalForgetMisses) {
    for (const char* key : {"A", "B"}) {
        ASSERT_TRUE(
            recordIdentifyMiss(db(), QStringLiteral("show"), QString::fromLatin1(key), std::nullopt, sampleTime(), 0));
    }
    ASSERT_TRUE(recordIdentifyMiss(db(), QStringLiteral("movie"), QStringLiteral("A"), std::nullopt, sampleTime(), 0));
    auto deleted = deleteIdentifyAttemptsOfItem(db(), QStringLiteral("show"), QStringLiteral("A"));
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(*deleted, 1);
    EXPECT_EQ(rows<IdentifyAttempts>().size(), 2u);
    ASSERT_TRUE(clearIdentifyAttempts(db()));
    EXPECT_TRUE(rows<IdentifyAttempts>().empty());
}

TitleOverridesCompanion override(const char* kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb) {
    TitleOverridesCompanion companion;
    companion.kind = QString::fromLatin1(kind);
    companion.tvdbId = tvdb;
    companion.tmdbId = tmdb;
    companion.name = QStringLiteral("Chosen");
    companion.origin = QStringLiteral("typed");
    companion.updatedAt = sampleTime();
    return companion;
}

TEST_F(TitleOverridesTest, EachKindHoldsAnIdentifierOnce) {
    auto insert = [&](const TitleOverridesCompanion& companion) {
        return insertRow(db(), TitleOverrides::definition(), TitleOverrides::cells(companion), InsertMode::Plain);
    };
    ASSERT_TRUE(insert(override("show", 5, std::nullopt)));
    ASSERT_TRUE(insert(override("show", std::nullopt, 7)));
    ASSERT_TRUE(insert(override("show", std::nullopt, 8)));
    auto repeated = insert(override("show", 5, std::nullopt));
    ASSERT_FALSE(repeated.has_value());
    EXPECT_EQ(repeated.error().kind, DbError::Kind::Sqlite);
    EXPECT_TRUE(insert(override("movie", 5, std::nullopt)).has_value());
    EXPECT_EQ(rows<TitleOverrides>().size(), 4u);
}

TEST_F(TitleOverridesTest, ExportAndRestoreKeepEveryValueAndTheFirstOfTwo) {
    TitleOverrideRow row = VLX_TEST_FILLED(TitleOverrideRow, VLX_TITLE_OVERRIDES_COLUMNS);
    row.kind = QStringLiteral("show");
    row.origin = QStringLiteral("alias");
    EXPECT_EQ(keysOf(toJsonMap(row)), (std::vector<std::string>{"id", "kind", "tvdbId", "tmdbId", "name", "origin",
                                                                "serviceName", "updatedAt"}));
    const nlohmann::ordered_json json = titleOverrideExportJson(row);
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"kind", "tvdbId", "tmdbId", "name", "origin", "serviceName", "updatedAt"}));
    auto restored = titleOverrideFromExportJson(nlohmann::ordered_json::parse(json.dump()), kRestoredAt);
    ASSERT_TRUE(restored.has_value()) << restored.error().toStdString();
    auto inserted = restoreTitleOverride(db(), *restored);
    ASSERT_TRUE(inserted.has_value());
    EXPECT_TRUE(inserted->inserted);
    TitleOverrideRow stored = onlyRow<TitleOverrides>();
    row.id = stored.id;
    EXPECT_EQ(stored, row);

    nlohmann::ordered_json second = json;
    second["name"] = "Second";
    second["origin"] = "guessed";
    auto later = titleOverrideFromExportJson(second, kRestoredAt);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->origin.value(), QStringLiteral("typed"));
    auto ignored = restoreTitleOverride(db(), *later);
    ASSERT_TRUE(ignored.has_value());
    EXPECT_FALSE(ignored->inserted);
    EXPECT_EQ(onlyRow<TitleOverrides>().name, row.name);
}

struct UnusableCase {
    const char* name;
    nlohmann::ordered_json object;
};
class UnusableOverride : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableOverride, IsRefusedWithASentence) {
    auto read = titleOverrideFromExportJson(GetParam().object, kRestoredAt);
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(read.error().startsWith(QStringLiteral("The title override "))) << read.error().toStdString();
}

nlohmann::ordered_json usable() {
    return {{"kind", "movie"},
            {"tvdbId", nullptr},
            {"tmdbId", 603},
            {"name", "The Film"},
            {"origin", "english"},
            {"serviceName", nullptr},
            {"updatedAt", "2024-03-01T14:22:05.000"}};
}
nlohmann::ordered_json with(const char* key, nlohmann::ordered_json value) {
    nlohmann::ordered_json object = usable();
    object[key] = std::move(value);
    return object;
}

INSTANTIATE_TEST_SUITE_P(Objects, UnusableOverride,
                         ::testing::Values(UnusableCase{"other_kind", with("kind", "book")},
                                           UnusableCase{"empty_name", with("name", "  ")},
                                           UnusableCase{"no_identifier", with("tmdbId", nullptr)},
                                           UnusableCase{"text_identifier", with("tmdbId", "603")},
                                           UnusableCase{"zero_identifier", with("tmdbId", 0)},
                                           UnusableCase{"decimal_identifier", with("tmdbId", 603.0)}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a restore can mend it takes: a missing or unreadable time is the
// restore's, an identifier that is no whole number above 0 is none, and the
// service name is cleaned.
TEST(TitleOverrideFromExport, TakesTheRestoreTimeAndDropsUnusableIdentifiers) {
    struct Case {
        const char* name;
        nlohmann::ordered_json object;
        std::optional<qint64> tvdbId;
        QDateTime updatedAt;
    };
    const QDateTime stored = QDateTime::fromString(QStringLiteral("2024-03-01T14:22:05.000"), Qt::ISODateWithMs);
    const Case cases[] = {
        {"no time", with("updatedAt", nullptr), std::nullopt, kRestoredAt},
        {"unreadable time", with("updatedAt", "yesterday"), std::nullopt, kRestoredAt},
        {"time of another kind", with("updatedAt", 5), std::nullopt, kRestoredAt},
        {"zero TVDB id", with("tvdbId", 0), std::nullopt, stored},
        {"text TVDB id", with("tvdbId", "81189"), std::nullopt, stored},
        {"usable TVDB id", with("tvdbId", 81189), 81189, stored},
    };
    for (const Case& c : cases) {
        auto read = titleOverrideFromExportJson(c.object, kRestoredAt);
        ASSERT_TRUE(read.has_value()) << c.name << ": " << read.error().toStdString();
        const auto idOf = [](const auto& column) {
            return column.hasValue() ? std::optional<qint64>(column.value()) : std::nullopt;
        };
        EXPECT_EQ(idOf(read->tvdbId), c.tvdbId) << c.name;
        EXPECT_EQ(idOf(read->tmdbId), std::optional<qint64>(603)) << c.name;
        EXPECT_EQ(read->updatedAt.value(), c.updatedAt) << c.name;
    }
    auto named = titleOverrideFromExportJson(
        with("serviceName", std::string("Film\u200b base ") + std::string(300, 'x')), kRestoredAt);
    ASSERT_TRUE(named.has_value());
    ASSERT_TRUE(named->serviceName.hasValue());
    const QString service = named->serviceName.value();
    EXPECT_EQ(service.size(), 200);
    EXPECT_TRUE(service.startsWith(QStringLiteral("Film base x"))) << service.left(20).toStdString();
}

}  // namespace
