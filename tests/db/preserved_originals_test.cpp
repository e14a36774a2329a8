// Preserved originals: the register, keep marks, expiry, deletes and the total size.
#include "app/db/tables/preserved_originals.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using vlx::test::valueOf;

class PreservedOriginalsRegister : public vlx::test::FeatureDb {
protected:
    PreservedOriginal registered(const QString& preservedPath, std::optional<QDateTime> retention = {},
                                 bool keep = false, qint64 size = 100) {
        PreservedOriginal original;
        original.sourceFeature = QStringLiteral("transcoder");
        original.originalPath = QStringLiteral("/tv/Film.mkv");
        original.preservedPath = preservedPath;
        original.sizeBytes = size;
        original.createdAt = now.addDays(-10);
        original.retentionUntil = retention;
        original.userMarkedKeep = keep;
        EXPECT_TRUE(registerPreservedOriginal(*session, original).has_value());
        return original;
    }

    const QDateTime now{QDate(2025, 5, 1), QTime(12, 0, 0)};
};

TEST_F(PreservedOriginalsRegister, TheFourRequiredColumnsAloneTakeTheDefaults) {
    PreservedOriginalsCompanion companion;
    companion.sourceFeature = QStringLiteral("manual_rename");
    companion.originalPath = QStringLiteral("/a.mkv");
    companion.preservedPath = QStringLiteral("/_originals/a.mkv");
    companion.createdAt = now;
    const qint64 id = valueOf(insertCompanion<PreservedOriginalsTable>(*session, companion));
    const auto row = valueOf(preservedOriginalById(*session, id));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->sizeBytes, 0);
    EXPECT_FALSE(row->userMarkedKeep);
    EXPECT_FALSE(row->trackRecordEntryId.has_value());
    EXPECT_FALSE(row->retentionUntil.has_value());
    EXPECT_FALSE(row->notes.has_value());
}

TEST_F(PreservedOriginalsRegister, OneRowPerCopyWhileOriginalsMayRepeat) {
    registered(QStringLiteral("/_originals/Film.mkv"));
    registered(QStringLiteral("/_originals/Film (2).mkv"));
    PreservedOriginal again;
    again.sourceFeature = QStringLiteral("transcoder");
    again.originalPath = QStringLiteral("/elsewhere.mkv");
    again.preservedPath = QStringLiteral("/_originals/Film.mkv");
    again.createdAt = now;
    EXPECT_FALSE(registerPreservedOriginal(*session, again).has_value());
    EXPECT_EQ(again.id, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM preserved_originals"), 2);
}

TEST_F(PreservedOriginalsRegister, KeepingClearsTheRetentionAndUnmarkingLeavesIt) {
    PreservedOriginal original = registered(QStringLiteral("/_originals/a.mkv"), now.addDays(5));
    EXPECT_EQ(valueOf(markPreservedOriginalKeep(*session, original.id, true)).kind, SaveOutcome::Kind::Updated);
    auto row = valueOf(preservedOriginalById(*session, original.id));
    EXPECT_TRUE(row->userMarkedKeep);
    EXPECT_FALSE(row->retentionUntil.has_value());

    test::exec(*connection, "UPDATE preserved_originals SET retention_until = 1900000000");
    EXPECT_EQ(valueOf(markPreservedOriginalKeep(*session, original.id, false)).kind, SaveOutcome::Kind::Updated);
    row = valueOf(preservedOriginalById(*session, original.id));
    EXPECT_FALSE(row->userMarkedKeep);
    EXPECT_EQ(row->retentionUntil, QDateTime::fromSecsSinceEpoch(1900000000));

    EXPECT_EQ(valueOf(markPreservedOriginalKeep(*session, original.id + 50, true)).kind, SaveOutcome::Kind::Missing);
}

TEST_F(PreservedOriginalsRegister, OnlyUnkeptCopiesPastTheirRetentionAreDue) {
    registered(QStringLiteral("/due.mkv"), now.addSecs(-1));
    registered(QStringLiteral("/at-now.mkv"), now);
    registered(QStringLiteral("/later.mkv"), now.addDays(1));
    registered(QStringLiteral("/forever.mkv"));
    registered(QStringLiteral("/kept.mkv"), now.addDays(-3), true);
    const auto due = valueOf(expiredPreservedOriginals(*session, now));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].preservedPath, QStringLiteral("/due.mkv"));
}

TEST_F(PreservedOriginalsRegister, DeletesByIdsAndByChangeAndTheTotalSize) {
    EXPECT_EQ(valueOf(preservedOriginalsTotalSize(*session)), 0);
    const PreservedOriginal a = registered(QStringLiteral("/a.mkv"), {}, false, 10);
    const PreservedOriginal b = registered(QStringLiteral("/b.mkv"), {}, false, 20);
    PreservedOriginal c = registered(QStringLiteral("/c.mkv"), {}, false, 30);
    c.trackRecordEntryId = 77;
    ASSERT_TRUE(registerPreservedOriginal(*session, c).has_value());
    registered(QStringLiteral("/d.mkv"), {}, false, 40);
    EXPECT_EQ(valueOf(preservedOriginalsTotalSize(*session)), 100);

    std::vector<qint64> ids(700, 999999);  // spans two statements
    ids.front() = a.id;
    ids.back() = b.id;
    EXPECT_EQ(valueOf(deletePreservedOriginalsByIds(*session, ids)), 2);
    EXPECT_EQ(valueOf(deletePreservedOriginalsOf(*session, 77, QStringLiteral("/d.mkv"))), 2);
    EXPECT_EQ(valueOf(preservedOriginalsTotalSize(*session)), 0);
    EXPECT_TRUE(valueOf(preservedPaths(*session)).isEmpty());
}

TEST_F(PreservedOriginalsRegister, AFailedChunkLeavesEveryRowOfTheList) {
    const PreservedOriginal first = registered(QStringLiteral("/a.mkv"));
    const PreservedOriginal last = registered(QStringLiteral("/b.mkv"));
    test::exec(*connection, "CREATE TRIGGER refuse_b BEFORE DELETE ON preserved_originals WHEN old.preserved_path = "
                            "'/b.mkv' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::vector<qint64> ids(700, 999999);  // the second statement fails
    ids.front() = first.id;
    ids.back() = last.id;
    EXPECT_FALSE(deletePreservedOriginalsByIds(*session, ids).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM preserved_originals"), 2);
}

}  // namespace
