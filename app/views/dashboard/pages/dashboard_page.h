#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

namespace vlx {

// One card of a dashboard page: a registered section ("sectionWidget", its
// id under "sectionId" in `config`) or a custom card whose type names what
// it shows. `config` is the card's own and is stored as it is.
struct DashboardCard {
    QString id;
    QString cardType;
    nlohmann::ordered_json config = nlohmann::ordered_json::object();

    bool operator==(const DashboardCard&) const = default;
};

// A named, ordered list of cards; the page list's order is the tabs' order.
struct DashboardPage {
    QString id;
    QString name;
    std::vector<DashboardCard> cards;
    bool builtIn = false;

    bool operator==(const DashboardPage&) const = default;
};

}  // namespace vlx
