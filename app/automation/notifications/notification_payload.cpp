#include "app/automation/notifications/notification_payload.h"

#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/storage/storage_problem_texts.h"

namespace vlx {
namespace {

const nlohmann::ordered_json* member(const NotificationDetails& details, const char* key) {
    if (!details.is_object()) return nullptr;
    const auto found = details.find(key);
    return found == details.end() ? nullptr : &*found;
}

std::optional<QString> textOf(const NotificationDetails& details, const char* key) {
    const nlohmann::ordered_json* value = member(details, key);
    return value ? detailValueText(*value) : std::nullopt;
}

std::optional<qint64> wholeNumberOf(const NotificationDetails& details, const char* key) {
    const nlohmann::ordered_json* value = member(details, key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    return value->get<qint64>();
}

// The part after the last "/" or "\" of the value's text; none for no value or
// an empty text, and the empty text for one that ends in a separator.
std::optional<QString> fileNameOf(const NotificationDetails& details, const char* key) {
    const std::optional<QString> text = textOf(details, key);
    return text ? payloadFileName(*text) : std::nullopt;
}

QString numberWithNoun(qint64 n, const QString& noun) {
    return QString::number(n) + u' ' + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QString> countOf(const NotificationDetails& details, const char* key) {
    const std::optional<qint64> n = wholeNumberOf(details, key);
    if (!n) return std::nullopt;
    return numberWithNoun(*n, QStringLiteral("file"));
}

Result<QStringList> textListOf(const NotificationDetails& details, const char* key) {
    const nlohmann::ordered_json* value = member(details, key);
    if (!value || value->is_null()) return QStringList{};
    if (!value->is_array()) {
        return tl::make_unexpected(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
    }
    QStringList texts;
    for (const auto& element : *value) texts << detailValueText(element).value_or(QString());
    return texts;
}

Result<NotificationPayload> storagePayload(const NotificationDetails& details) {
    const auto folders = textListOf(details, "folders");
    if (!folders) return tl::make_unexpected(folders.error());
    const auto reasons = textListOf(details, "reasons");
    if (!reasons) return tl::make_unexpected(reasons.error());
    StorageNoticePayload storage;
    storage.back = textOf(details, "state") == QStringLiteral("back");
    storage.folders = *folders;
    storage.reasons = *reasons;
    const StorageNoticeText text = storageNoticeText(storage);
    return NotificationPayload{text.title, text.body, text.warning};
}

QString libraryScanSummary(const NotificationDetails& details) {
    QStringList parts;
    if (const auto found = wholeNumberOf(details, "found")) parts << numberWithNoun(*found, QStringLiteral("new item"));
    if (const auto root = fileNameOf(details, "root")) parts << QStringLiteral("in ") + *root;
    return parts.join(u' ');
}

std::optional<QString> duplicatesSummary(const NotificationDetails& details) {
    const std::optional<qint64> fresh = wholeNumberOf(details, "newSinceLastScan");
    if (!fresh || *fresh <= 0) return std::nullopt;
    return numberWithNoun(*fresh, QStringLiteral("new group")) + QStringLiteral(" of duplicates");
}

NotificationPayload backgroundJobPayload(const NotificationDetails& details) {
    const std::optional<QString> error = textOf(details, "error");
    return {textOf(details, "title").value_or(QStringLiteral("Background job finished")),
            error ? *error : textOf(details, "summary").value_or(QString()), error.has_value()};
}

}  // namespace

Result<NotificationPayload> buildNotificationPayload(NotificationEvent event,
                                                                    const NotificationDetails& details) {
    switch (event) {
        case NotificationEvent::renameBatchComplete:
            return NotificationPayload{QStringLiteral("Rename batch finished"), countOf(details, "count"), false};
        case NotificationEvent::renameError: {
            std::optional<QString> summary = fileNameOf(details, "file");
            if (!summary) summary = textOf(details, "error");
            return NotificationPayload{QStringLiteral("Rename failed"), summary, true};
        }
        case NotificationEvent::enrichmentFailed:
            return NotificationPayload{QStringLiteral("Lookup failed"), fileNameOf(details, "file"), true};
        case NotificationEvent::watchfolderStarted:
            return NotificationPayload{QStringLiteral("Watch folder started"), fileNameOf(details, "folder"), false};
        case NotificationEvent::watchfolderComplete:
            return NotificationPayload{QStringLiteral("Watch folder finished"), countOf(details, "count"), false};
        case NotificationEvent::storageTierThreshold:
            return NotificationPayload{QStringLiteral("Storage threshold reached"), fileNameOf(details, "tier"), false};
        case NotificationEvent::integrityFlagged:
            return NotificationPayload{QStringLiteral("Integrity check flagged files"), countOf(details, "count"),
                                       true};
        case NotificationEvent::duplicateDetected:
            return NotificationPayload{QStringLiteral("Duplicates found"), duplicatesSummary(details), false};
        case NotificationEvent::libraryScanComplete:
            return NotificationPayload{QStringLiteral("Library scan finished"), libraryScanSummary(details), false};
        case NotificationEvent::bingeDetected:
            return NotificationPayload{QStringLiteral("Binge detected"), fileNameOf(details, "show"), false};
        case NotificationEvent::modelDownloadComplete:
            return NotificationPayload{QStringLiteral("Model download finished"), fileNameOf(details, "model"), false};
        case NotificationEvent::subtitleGenerationComplete:
            return NotificationPayload{QStringLiteral("Subtitle generation finished"), fileNameOf(details, "file"),
                                       false};
        case NotificationEvent::transcodeComplete: {
            const bool trackSurgery = textOf(details, "kind") == QStringLiteral("trackSurgery");
            return NotificationPayload{
                trackSurgery ? QStringLiteral("Zuzad Odedore finished") : QStringLiteral("Transcode finished"),
                fileNameOf(details, "file"), false};
        }
        case NotificationEvent::backgroundJobFinished:
            return backgroundJobPayload(details);
        case NotificationEvent::storageUnreachable:
            return storagePayload(details);
    }
    return tl::make_unexpected(QStringLiteral("unknown event"));
}

}  // namespace vlx
