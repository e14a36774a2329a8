#include "app/safety/audit/audit_log_choices.h"

#include "app/db/tables/conventions.h"

#include <QRegularExpression>

namespace vlx {
namespace {

constexpr qsizetype kRowPathLength = 60;

std::optional<QDate> plainDate(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch()) return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

const QStringList& auditOperationChoices() {
    static const QStringList choices = {
        QStringLiteral("rename"),
        QStringLiteral("bulk_rename"),
        QStringLiteral("library_delete"),
        QStringLiteral("backup_export"),
        QStringLiteral("backup_restore"),
        QStringLiteral("pin_change"),
        QStringLiteral("server_connection_add"),
        QStringLiteral("server_connection_remove"),
        QStringLiteral("watchfolder_move"),
        QStringLiteral("purge"),
        QStringLiteral("server_connection_update"),
        QStringLiteral("settings_change"),
        QStringLiteral("track_record_clear"),
        QStringLiteral("factory_reset"),
        QStringLiteral("audit_wipe"),
    };
    return choices;
}

std::optional<QDateTime> auditFromBound(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (const auto date = plainDate(trimmed)) return QDateTime(*date, QTime(0, 0));
    return parseIsoDateTime(trimmed);
}

std::optional<QDateTime> auditToBound(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (const auto date = plainDate(trimmed)) return QDateTime(date->addDays(1), QTime(0, 0));
    const auto time = parseIsoDateTime(trimmed);
    if (!time) return std::nullopt;
    return time->addSecs(24 * 60 * 60);
}

AuditLogFilter auditFilterOf(const QString& operation, const QString& fromText, const QString& toText) {
    AuditLogFilter filter;
    if (!operation.isEmpty() && operation != QLatin1String("All")) filter.operation = operation;
    filter.from = auditFromBound(fromText);
    filter.to = auditToBound(toText);
    return filter;
}

QString auditRowTime(const AuditLogEntry& entry) {
    return entry.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString auditRowPath(const AuditLogEntry& entry) {
    const QString path = entry.targetPath.value_or(QString());
    if (path.size() <= kRowPathLength) return path;
    return path.left(kRowPathLength) + QChar(0x2026);
}

bool wipeConfirmed(const QString& typed) {
    return typed.trimmed() == QLatin1String("WIPE");
}

}  // namespace vlx
