#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;

// Settings key of the home screen's tool-card layout.
inline constexpr QLatin1String kHomeCardLayoutKey{"dashboard_layout"};

// How large a home card is drawn: "compact", "standard" or "large".
namespace HomeCardSize {
inline const QString kCompact = QStringLiteral("compact");
inline const QString kStandard = QStringLiteral("standard");
inline const QString kLarge = QStringLiteral("large");
}  // namespace HomeCardSize

// One tool card of the home screen: whether it shows, where, and how large.
struct HomeCardLayoutEntry {
    QString id;
    bool visible = true;
    qint64 order = 0;
    QString size = HomeCardSize::kStandard;

    bool operator==(const HomeCardLayoutEntry&) const = default;
};

using HomeCardLayout = std::vector<HomeCardLayoutEntry>;

// The three tool cards in their first order, all shown at standard size. Its
// ids are the only ones a load keeps.
HomeCardLayout defaultHomeCardLayout();

nlohmann::ordered_json homeCardLayoutToJson(const HomeCardLayoutEntry& entry);
// Nothing when "id" is not text or a present "visible", "order" or "size" is
// of the wrong kind.
std::optional<HomeCardLayoutEntry> homeCardLayoutEntryFromJson(const nlohmann::ordered_json& json);

// The stored layout merged with the cards this build knows, in `order`
// sequence; the defaults when nothing usable is stored. The settings store
// reads from memory, so this is quick on any thread.
HomeCardLayout loadHomeCardLayout(const SettingsStore& settings);
// The cards the home screen shows: the visible ones by `order`, ties in list order.
HomeCardLayout shownHomeCards(const HomeCardLayout& layout);

// The card at `from` moved to the gap before position `to` (counted before
// the card is taken out, so `to` may be the list's length); every card's
// `order` then becomes its position. Positions out of range change nothing.
HomeCardLayout movedHomeCard(HomeCardLayout layout, int from, int to);

// The title a card is known by: "The Switching Yard", "Corvanta Storage" or
// "The Track Record"; the id itself for any other.
QString homeCardTitle(const QString& id);

// The size choices in the order they are offered, with their labels.
std::vector<std::pair<QString, QString>> homeCardSizeChoices();

// Writes the layout in its stored form. False when the settings cannot be
// written now (the store keeps the change and writes it later).
bool persistHomeCardLayout(SettingsStore& settings, const HomeCardLayout& layout);

}  // namespace vlx
