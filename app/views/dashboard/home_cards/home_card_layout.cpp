#include "app/views/dashboard/home_cards/home_card_layout.h"

#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace vlx {

HomeCardLayout defaultHomeCardLayout() {
    return {
        {QStringLiteral("switching_yard"), true, 0, HomeCardSize::kStandard},
        {QStringLiteral("corvanta"), true, 1, HomeCardSize::kStandard},
        {QStringLiteral("track_record"), true, 2, HomeCardSize::kStandard},
    };
}

Json homeCardLayoutToJson(const HomeCardLayoutEntry& entry) {
    Json json = Json::object();
    json["id"] = entry.id.toStdString();
    json["visible"] = entry.visible;
    json["order"] = entry.order;
    json["size"] = entry.size.toStdString();
    return json;
}

std::optional<HomeCardLayoutEntry> homeCardLayoutEntryFromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    auto id = json.find("id");
    if (id == json.end() || !id->is_string()) return std::nullopt;
    HomeCardLayoutEntry entry;
    entry.id = QString::fromStdString(id->get<std::string>());
    if (auto visible = json.find("visible"); visible != json.end()) {
        if (!visible->is_boolean()) return std::nullopt;
        entry.visible = visible->get<bool>();
    }
    if (auto order = json.find("order"); order != json.end()) {
        // A whole number that fits; 1e300 or an unsigned giant is not an order.
        if (!order->is_number_integer()) return std::nullopt;
        if (order->is_number_unsigned() &&
            order->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        entry.order = order->get<qint64>();
    }
    if (auto size = json.find("size"); size != json.end()) {
        if (!size->is_string()) return std::nullopt;
        entry.size = QString::fromStdString(size->get<std::string>());
    }
    return entry;
}

HomeCardLayout loadHomeCardLayout(const SettingsStore& settings) {
    const std::optional<QString> stored = settings.getString(kHomeCardLayoutKey);
    if (!stored) return defaultHomeCardLayout();
    const Json json = parseUntrustedJson<Json>(stored->toUtf8());
    if (!json.is_array()) return defaultHomeCardLayout();

    const HomeCardLayout defaults = defaultHomeCardLayout();
    auto known = [&](const QString& id) {
        return std::any_of(defaults.begin(), defaults.end(), [&](const HomeCardLayoutEntry& d) { return d.id == id; });
    };
    HomeCardLayout layout;
    for (const Json& element : json) {
        std::optional<HomeCardLayoutEntry> entry = homeCardLayoutEntryFromJson(element);
        if (!entry) return defaultHomeCardLayout();
        if (known(entry->id)) layout.push_back(std::move(*entry));
    }
    for (const HomeCardLayoutEntry& fallback : defaults) {
        const bool present = std::any_of(layout.begin(), layout.end(),
                                         [&](const HomeCardLayoutEntry& e) { return e.id == fallback.id; });
        if (present) continue;
        HomeCardLayoutEntry appended = fallback;
        appended.order = static_cast<qint64>(layout.size());
        layout.push_back(std::move(appended));
    }
    std::stable_sort(layout.begin(), layout.end(),
                     [](const HomeCardLayoutEntry& a, const HomeCardLayoutEntry& b) { return a.order < b.order; });
    return layout;
}

HomeCardLayout shownHomeCards(const HomeCardLayout& layout) {
    HomeCardLayout shown;
    std::copy_if(layout.begin(), layout.end(), std::back_inserter(shown),
                 [](const HomeCardLayoutEntry& entry) { return entry.visible; });
    std::stable_sort(shown.begin(), shown.end(),
                     [](const HomeCardLayoutEntry& a, const HomeCardLayoutEntry& b) { return a.order < b.order; });
    return shown;
}

HomeCardLayout movedHomeCard(HomeCardLayout layout, int from, int to) {
    const int count = static_cast<int>(layout.size());
    if (from < 0 || from >= count || to < 0 || to > count) return layout;
    if (from < to) --to;
    HomeCardLayoutEntry moved = std::move(layout[static_cast<std::size_t>(from)]);
    layout.erase(layout.begin() + from);
    layout.insert(layout.begin() + to, std::move(moved));
    for (std::size_t position = 0; position < layout.size(); ++position) {
        layout[position].order = static_cast<qint64>(position);
    }
    return layout;
}

QString homeCardTitle(const QString& id) {
    if (id == QLatin1String("switching_yard")) return QStringLiteral("The Switching Yard");
    if (id == QLatin1String("corvanta")) return QStringLiteral("Corvanta Storage");
    if (id == QLatin1String("track_record")) return QStringLiteral("The Track Record");
    return id;
}

std::vector<std::pair<QString, QString>> homeCardSizeChoices() {
    return {{HomeCardSize::kCompact, QStringLiteral("Compact")},
            {HomeCardSize::kStandard, QStringLiteral("Standard")},
            {HomeCardSize::kLarge, QStringLiteral("Large")}};
}

bool persistHomeCardLayout(SettingsStore& settings, const HomeCardLayout& layout) {
    Json list = Json::array();
    for (const HomeCardLayoutEntry& entry : layout) list.push_back(homeCardLayoutToJson(entry));
    return settings.setString(kHomeCardLayoutKey, QString::fromStdString(list.dump()));
}

}  // namespace vlx
