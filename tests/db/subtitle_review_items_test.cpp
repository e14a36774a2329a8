// Subtitle review items: the generated insert, saves that keep the confidence
// array, the pending list, undo of a rejection and the origin's sidecar and hash.
#include "app/db/tables/subtitle_review_items.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <QCryptographicHash>

namespace {

using namespace vlx;
using vlx::test::valueOf;

class SubtitleReviewTable : public vlx::test::FeatureDb {
protected:
    qint64 generated(const QString& status) {
        GeneratedReviewItem item;
        item.status = StoredReviewStatus::fromText(status);
        item.language = QStringLiteral("en");
        item.segmentConfidenceJson = QStringLiteral(R"([{"start_ms":0,"confidence":0.9}])");
        item.sidecarFileName = QStringLiteral("Film.en.srt");
        item.subtitleContent = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nHi\n");
        item.videoPath = QStringLiteral("/movies/Film (2020)/Film.mkv");
        item.downloadedAt = now;
        return valueOf(addGeneratedReviewItem(*session, item));
    }
    SubtitleReviewItem stored(qint64 id) {
        return valueOf(subtitleReviewItemById(*session, id)).value_or(SubtitleReviewItem{});
    }
    const QDateTime now = QDateTime(QDate(2025, 6, 6), QTime(6, 6, 6), Qt::UTC);
};

TEST_F(SubtitleReviewTable, AGeneratedSubtitleIsStoredWithItsOrigin) {
    const SubtitleReviewItem item = stored(generated(QStringLiteral("Pending")));
    EXPECT_EQ(item.videoFileName, QStringLiteral("Film.mkv"));
    EXPECT_EQ(item.format, QStringLiteral("srt"));
    EXPECT_EQ(item.downloadedAt, now);
    EXPECT_FALSE(item.reviewedAt.has_value());
    EXPECT_FALSE(item.timeshiftOffset.has_value());
    EXPECT_EQ(item.segmentConfidenceJson, QStringLiteral(R"([{"start_ms":0,"confidence":0.9}])"));
    EXPECT_EQ(generatedSidecarPath(item), QStringLiteral("/movies/Film (2020)/Film.en.srt"));
    EXPECT_EQ(generatedContentHash(item),
              QString::fromLatin1(
                  QCryptographicHash::hash(item.subtitleContent.toUtf8(), QCryptographicHash::Sha256).toHex()));
}

TEST_F(SubtitleReviewTable, SavingAnEditedItemKeepsItsConfidenceArray) {
    SubtitleReviewItem item = stored(generated(QStringLiteral("Pending")));
    item.subtitleContent = QStringLiteral("edited");
    item.segmentConfidenceJson = QStringLiteral("[]");
    item.status = ReviewStatus::Approved;
    item.reviewedAt = now;
    ASSERT_EQ(valueOf(saveSubtitleReviewItem(*session, item)).kind, SaveOutcome::Kind::Updated);
    const SubtitleReviewItem back = stored(item.id);
    EXPECT_EQ(back.subtitleContent, QStringLiteral("edited"));
    EXPECT_EQ(back.status, ReviewStatus::Approved);
    EXPECT_EQ(back.segmentConfidenceJson, QStringLiteral(R"([{"start_ms":0,"confidence":0.9}])"));
    EXPECT_TRUE(SubtitleReviewItems::asCompanion(item).segmentConfidenceJson.isAbsent());
}

TEST_F(SubtitleReviewTable, OnlyExactlyPendingRowsArePendingAndOnlyRejectionsAreUndone) {
    const qint64 pending = generated(QStringLiteral("Pending"));
    const qint64 approved = generated(QStringLiteral("Approved"));
    const qint64 rejected = generated(QStringLiteral("Pending"));
    test::exec(*connection, "UPDATE subtitle_review_items SET status = 'Rejected', reviewed_at = 5 WHERE id = ?",
               {rejected});
    const qint64 lowerCase = generated(QStringLiteral("pending"));
    auto list = valueOf(pendingReviewItems(*session));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, pending);

    EXPECT_FALSE(valueOf(undoReviewRejection(*session, approved)));
    EXPECT_TRUE(valueOf(undoReviewRejection(*session, rejected)));
    EXPECT_EQ(stored(rejected).status, ReviewStatus::Pending);
    EXPECT_FALSE(stored(rejected).reviewedAt.has_value());
    EXPECT_FALSE(valueOf(undoReviewRejection(*session, rejected)));
    EXPECT_EQ(valueOf(pendingReviewItems(*session)).size(), 2u);
    EXPECT_EQ(stored(lowerCase).status.text(), QStringLiteral("pending"));
    EXPECT_EQ(stored(lowerCase).status, ReviewStatus::Unrecognised);
}

TEST(SubtitleReviewOrigin, ASidecarOnlyForAPlainFileNameAndAHashOnlyWhenWellFormed) {
    const QString hash(64, QLatin1Char('0'));
    const struct {
        const char* providerFileId;
        std::optional<QString> sidecar;
        bool hasHash;
    } cases[] = {
        {"lumaquill:Film.en.srt", QStringLiteral("/v/Film.en.srt"), false},
        {"lumaquill:sub/Film.en.srt", std::nullopt, false},
        {"lumaquill:..\\Film.srt", std::nullopt, false},
        {"lumaquill:", std::nullopt, false},
        {"opensubtitles:123", std::nullopt, false},
        {"lumaquill:Film.srt|sha256=ABC", QStringLiteral("/v/Film.srt|sha256=ABC"), false},
    };
    for (const auto& c : cases) {
        SubtitleReviewItem item;
        item.videoPath = QStringLiteral("/v/Film.mkv");
        item.providerFileId = QString::fromUtf8(c.providerFileId);
        EXPECT_EQ(generatedSidecarPath(item), c.sidecar) << c.providerFileId;
        EXPECT_EQ(generatedContentHash(item).has_value(), c.hasHash) << c.providerFileId;
    }
    SubtitleReviewItem hashed;
    hashed.videoPath = QStringLiteral("/v/Film.mkv");
    hashed.providerFileId = QStringLiteral("lumaquill:Film.srt|sha256=") + hash;
    EXPECT_EQ(generatedSidecarPath(hashed), QStringLiteral("/v/Film.srt"));
    EXPECT_EQ(generatedContentHash(hashed), hash);
}

}  // namespace
