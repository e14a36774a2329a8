#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"

#include <QString>

#include <vector>

namespace vlx {

// One of the custom card types the user can add to a page.
struct CardTypeOption {
    QString id;
    QString label;
    QString description;
};

// One thing a card type can show: `id` is what the card's config stores.
struct CardCatalogEntry {
    QString id;
    QString label;
    QString description;
};

// The custom card types ("stat", "topN", "chart", "chipCloud"), in the order
// the card editor offers them.
const std::vector<CardTypeOption>& customCardTypes();

// What a card of `cardType` can show, in a fixed order; empty for a type that
// is not one of the custom card types.
const std::vector<CardCatalogEntry>& cardCatalog(const QString& cardType);

// The label of `id` in the catalogue of `cardType`; the id itself when that
// catalogue does not hold it, and the empty text for an empty id.
QString catalogLabel(const QString& cardType, const QString& id);

// The config key under which a card of `cardType` stores its catalogue id:
// "statKind" for a stat card, "source" for the others.
QString catalogConfigKey(const QString& cardType);

// The catalogue id a card shows: its "statKind" or "source", or the type's
// default ("totalFiles", "largestFiles", "resolution") when absent. A value
// that is not text counts as absent.
QString cardCatalogId(const DashboardCard& card);

// The card's own title (config "title"), or the empty text.
QString customCardTitle(const DashboardCard& card);

// The rows of a top-list card: config "n" cut to its whole part and held to
// 1..20; 5 when absent or not a number.
int topListRowCount(const DashboardCard& card);

}  // namespace vlx
