#include "app/match_audit/reconciliation_dismissals.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace vlx::match_audit {
namespace {

constexpr auto kDismissalSchema = "vlx-reconciliation-dismissals";

QSet<QString> dismissalsIn(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << u"ReconciliationDismissalStore: unreadable — " + error.errorString();
        return {};
    }
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const bool wholeVersion = version.isDouble() && version.toDouble() == static_cast<double>(version.toInt());
    if (object.value(QStringLiteral("schema")).toString() != QLatin1String(kDismissalSchema) || !wholeVersion ||
        version.toInt() > 1 || !object.value(QStringLiteral("entries")).isArray())
        return {};
    QSet<QString> keys;
    for (const QJsonValue& entry : object.value(QStringLiteral("entries")).toArray())
        if (entry.isString() && !entry.toString().isEmpty()) keys.insert(entry.toString());
    return keys;
}

}  // namespace

QString reconciliationDismissalKey(const ReconciliationRow& row) {
    const QString path = row.localPath ? *row.localPath : row.serverPath.value_or(QString());
    return row.serverType.trimmed().toLower() + u'|' + path.trimmed().toLower();
}

ReconciliationDismissalStore::ReconciliationDismissalStore(QString filePath, const Clock& clock)
    : filePath_(std::move(filePath)), clock_(clock) {}

const QSet<QString>& ReconciliationDismissalStore::load() {
    if (keys_) return *keys_;
    auto bytes = readFileIfPresent(filePath_);
    if (!bytes) {
        qWarning().noquote() << u"ReconciliationDismissalStore: unreadable — " + bytes.error();
        keys_.emplace();
    } else {
        keys_ = *bytes ? dismissalsIn(**bytes) : QSet<QString>{};
    }
    return *keys_;
}

void ReconciliationDismissalStore::add(const QStringList& keys) {
    QSet<QString> all = load();
    for (const QString& key : keys)
        if (!key.trimmed().isEmpty()) all.insert(key);
    save(std::move(all));
}

void ReconciliationDismissalStore::save(QSet<QString> keys) {
    keys_ = std::move(keys);
    QStringList sorted(keys_->begin(), keys_->end());
    std::sort(sorted.begin(), sorted.end());
    const QJsonObject object{{QStringLiteral("schema"), QLatin1String(kDismissalSchema)},
                             {QStringLiteral("version"), 1},
                             {QStringLiteral("exportedAt"), clock_.nowUtc().toString(Qt::ISODate)},
                             {QStringLiteral("entries"), QJsonArray::fromStringList(sorted)}};
    if (auto written = writeFileAtomically(filePath_, QJsonDocument(object).toJson(QJsonDocument::Compact)); !written)
        qWarning().noquote() << u"ReconciliationDismissalStore: write failed — " + written.error();
}

void ReconciliationDismissalStore::clear() { save({}); }

}  // namespace vlx::match_audit
