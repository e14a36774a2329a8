#include "app/catalog/roots/home_media_folds.h"

#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QStringList>

namespace vlx {
namespace {

const QString kFoldedKey = QStringLiteral("home_media_folded");

}  // namespace

QString foldKey(const QString& mediaKind, const QString& grouping) {
    return mediaKind + QLatin1Char('/') + grouping;
}

HomeMediaFolds::HomeMediaFolds(SettingsStore& settings, QObject* parent) : QObject(parent), settings_(settings) {
    const std::optional<QString> stored = settings_.getString(kFoldedKey);
    if (!stored || stored->isEmpty()) return;
    const auto decoded = parseUntrustedJson(stored->toUtf8());
    if (decoded.is_discarded()) {
        qWarning().noquote() << "HomeMediaFoldNotifier: hydrate failed: the stored text is not JSON";
        return;
    }
    if (!decoded.is_object()) return;
    for (const auto& [key, names] : decoded.items()) {
        if (!names.is_array()) continue;
        QSet<QString> set;
        for (const auto& name : names) {
            if (name.is_string()) set.insert(QString::fromStdString(name.get<std::string>()));
        }
        folded_.insert(QString::fromStdString(key), set);
    }
}

QSet<QString> HomeMediaFolds::foldedGroups(const QString& mediaKind, const QString& grouping) const {
    return folded_.value(foldKey(mediaKind, grouping));
}

void HomeMediaFolds::setFoldedGroups(const QString& mediaKind, const QString& grouping, const QSet<QString>& names) {
    folded_.insert(foldKey(mediaKind, grouping), names);
    nlohmann::json document = nlohmann::json::object();
    for (auto it = folded_.cbegin(); it != folded_.cend(); ++it) {
        // A key whose groups are all open again leaves the stored text.
        if (it.value().isEmpty()) continue;
        QStringList sorted(it.value().cbegin(), it.value().cend());
        sorted.sort();
        nlohmann::json list = nlohmann::json::array();
        for (const QString& name : sorted) list.push_back(name.toStdString());
        document[it.key().toStdString()] = std::move(list);
    }
    if (!settings_.setString(kFoldedKey, QString::fromStdString(document.dump()))) {
        qWarning().noquote() << QStringLiteral("HomeMediaFoldNotifier: persist failed: the settings cannot be written");
    }
    Q_EMIT changed();
}

}  // namespace vlx
