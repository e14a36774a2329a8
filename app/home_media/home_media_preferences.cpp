/*
 * Holds a gallery flag and a grouping per media kind in two maps, each saved as one JSON object
 * under its own settings key. The constructor fills the maps, and the getters put in a default
 * where a kind has no entry. The setters change the map first, then signal, then save, so
 * listeners already read the new value.
 */
#include "app/home_media/home_media_preferences.h"

#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {
namespace {

const QString kViewModesKey = QStringLiteral("home_media_view_modes");
const QString kGroupModesKey = QStringLiteral("home_media_group_modes");

HomeMediaGrouping defaultGrouping(const QString& kind) {
    if (kind == u"HomeVideo") return HomeMediaGrouping::folder;
    if (kind == u"Music") return HomeMediaGrouping::album;
    return HomeMediaGrouping::none;
}

// The stored object under `key`, or nothing (no text, not JSON, not an object).
std::optional<nlohmann::json> storedObject(const SettingsStore& settings, const QString& key, const char* holder) {
    const std::optional<QString> stored = settings.getString(key);
    // Absent or empty text is the normal first run and passes without a warning.
    if (!stored || stored->isEmpty()) return std::nullopt;
    const nlohmann::json decoded = parseUntrustedJson(stored->toUtf8());
    if (decoded.is_discarded()) {
        qWarning().noquote() << QString::fromLatin1(holder) + u": hydrate failed: the stored text is not JSON";
        return std::nullopt;
    }
    if (!decoded.is_object()) return std::nullopt;
    return decoded;
}

}  // namespace

HomeMediaViewPreferences::HomeMediaViewPreferences(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings) {
    // The two keys are read apart, so a broken text under one leaves the other's choices in force.
    if (const auto views = storedObject(settings_, kViewModesKey, "HomeMediaViewNotifier")) {
        for (const auto& [kind, gallery] : views->items())
            if (gallery.is_boolean()) gallery_.insert(QString::fromStdString(kind), gallery.get<bool>());
    }
    if (const auto groups = storedObject(settings_, kGroupModesKey, "HomeMediaGroupNotifier")) {
        for (const auto& [kind, mode] : groups->items())
            if (mode.is_string()) groupModes_.insert(QString::fromStdString(kind), QString::fromStdString(mode));
    }
}

bool HomeMediaViewPreferences::isGallery(const QString& kind) const {
    return gallery_.value(kind, kind == u"Image");
}

HomeMediaGrouping HomeMediaViewPreferences::grouping(const QString& kind) const {
    const auto stored = groupModes_.constFind(kind);
    // The default is for a kind without an entry. A stored name that is not known gives `none`
    // instead, so "Music" stored as "week" shows ungrouped, not by album.
    return stored == groupModes_.constEnd() ? defaultGrouping(kind) : homeMediaGroupingNamed(*stored);
}

void HomeMediaViewPreferences::setGallery(const QString& kind, bool gallery) {
    // `contains` is needed because `value` gives false for a missing kind. A first choice equal to
    // the default is still stored and signalled.
    if (gallery_.contains(kind) && gallery_.value(kind) == gallery) return;
    gallery_.insert(kind, gallery);
    Q_EMIT changed();
    writeViewModes();
}

void HomeMediaViewPreferences::setGrouping(const QString& kind, HomeMediaGrouping grouping) {
    const QString name = homeMediaGroupingName(grouping);
    if (groupModes_.value(kind) == name && groupModes_.contains(kind)) return;
    groupModes_.insert(kind, name);
    Q_EMIT changed();
    writeGroupModes();
}

void HomeMediaViewPreferences::writeViewModes() {
    nlohmann::json document = nlohmann::json::object();
    // Writes just the kinds that have an entry, such as {"Image":false}; defaults are not written
    // out, so changing one in code reaches users who never chose.
    for (auto it = gallery_.cbegin(); it != gallery_.cend(); ++it) document[it.key().toStdString()] = it.value();
    if (!settings_.setString(kViewModesKey, QString::fromStdString(document.dump())))
        qWarning().noquote() << QStringLiteral("HomeMediaViewNotifier: persist failed: the settings cannot be written");
}

void HomeMediaViewPreferences::writeGroupModes() {
    nlohmann::json document = nlohmann::json::object();
    for (auto it = groupModes_.cbegin(); it != groupModes_.cend(); ++it)
        document[it.key().toStdString()] = it.value().toStdString();
    // A failed save is only logged: the choice holds in memory for this run, and the next change
    // writes the whole map again.
    if (!settings_.setString(kGroupModesKey, QString::fromStdString(document.dump())))
        qWarning().noquote() << QStringLiteral("HomeMediaGroupNotifier: persist failed: the settings cannot be written");
}

}  // namespace vlx
