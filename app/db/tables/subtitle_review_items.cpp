#include "app/db/tables/subtitle_review_items.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>

namespace vlx {

using namespace vlx::col;

const TableDef& SubtitleReviewItems::definition() {
    static const TableDef table("subtitle_review_items", "SubtitleReviewItemsCompanion",
                                {VLX_COLUMN_DEFS(VLX_SUBTITLE_REVIEW_ITEMS_COLUMNS)}, InsertMode::Plain, {},
                                {{18, "idx_subtitle_review_items_status", "status"}});
    return table;
}
VLX_TABLE_CODEC(SubtitleReviewItems, VLX_SUBTITLE_REVIEW_ITEMS_COLUMNS)

SubtitleReviewItems::Companion SubtitleReviewItems::asCompanion(const Row& row) {
    Companion companion;
    VLX_SUBTITLE_REVIEW_ITEMS_COLUMNS(VLX_CODEC_TO_COMPANION)
    companion.segmentConfidenceJson = ColumnValue<QString>::absent();
    return companion;
}

namespace {

const QString kGeneratedPrefix = QStringLiteral("lumaquill:");
const QString kHashMarker = QStringLiteral("|sha256=");

}  // namespace

DbResult<SaveOutcome> saveSubtitleReviewItem(DbSession& session, SubtitleReviewItem& item) {
    return saveModelRow<SubtitleReviewItems>(session, item);
}

DbResult<SaveOutcome> saveSubtitleReviewItem(LibraryDatabase& database, SubtitleReviewItem& item) {
    return saveOnWorker(database, item, [](DbSession& session, SubtitleReviewItem& copy) {
        return saveSubtitleReviewItem(session, copy);
    });
}

DbResult<std::optional<SubtitleReviewItem>> subtitleReviewItemById(DbSession& session, qint64 id) {
    return selectById<SubtitleReviewItems>(session, id);
}

DbResult<std::vector<SubtitleReviewItem>> pendingReviewItems(DbSession& session) {
    return selectWhere<SubtitleReviewItems>(session, "WHERE status = 'Pending'");
}

DbResult<bool> undoReviewRejection(DbSession& session, qint64 id) {
    SubtitleReviewItemsCompanion companion;
    companion.status = StoredReviewStatus(ReviewStatus::Pending);
    companion.reviewedAt = std::nullopt;
    auto changed = updateRows(session, SubtitleReviewItems::definition(), SubtitleReviewItems::cells(companion),
                              "id = ? AND status = 'Rejected'", {id});
    if (!changed) return tl::make_unexpected(changed.error());
    return *changed > 0;
}

DbResult<qint64> addGeneratedReviewItem(DbSession& session, const GeneratedReviewItem& item) {
    SubtitleReviewItemsCompanion companion;
    companion.videoPath = item.videoPath;
    companion.videoFileName = QFileInfo(item.videoPath).fileName();
    companion.subtitleContent = item.subtitleContent;
    companion.format = QStringLiteral("srt");
    companion.language = item.language;
    companion.providerFileId = generatedProviderFileId(item.sidecarFileName, item.subtitleContent);
    companion.status = item.status;
    companion.downloadedAt = item.downloadedAt;
    companion.segmentConfidenceJson = item.segmentConfidenceJson;
    return insertCompanion<SubtitleReviewItems>(session, companion);
}

QString generatedProviderFileId(const QString& sidecarFileName, const QString& subtitleContent) {
    const QByteArray hash = QCryptographicHash::hash(subtitleContent.toUtf8(), QCryptographicHash::Sha256).toHex();
    return kGeneratedPrefix + sidecarFileName + kHashMarker + QString::fromLatin1(hash);
}

std::optional<QString> generatedContentHash(const SubtitleReviewItem& item) {
    static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{64}$"));
    if (!item.providerFileId || !item.providerFileId->startsWith(kGeneratedPrefix)) return std::nullopt;
    const qsizetype marker = item.providerFileId->lastIndexOf(kHashMarker);
    if (marker < 0) return std::nullopt;
    const QString hash = item.providerFileId->mid(marker + kHashMarker.size());
    if (!hexDigest.match(hash).hasMatch()) return std::nullopt;
    return hash;
}

std::optional<QString> generatedSidecarPath(const SubtitleReviewItem& item) {
    if (!item.providerFileId || !item.providerFileId->startsWith(kGeneratedPrefix)) return std::nullopt;
    QString name = item.providerFileId->mid(kGeneratedPrefix.size());
    if (generatedContentHash(item)) name.truncate(name.lastIndexOf(kHashMarker));
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String("..")) {
        return std::nullopt;
    }
    return QFileInfo(item.videoPath).path() + QLatin1Char('/') + name;
}

}  // namespace vlx
