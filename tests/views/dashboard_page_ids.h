#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"

#include <QStringList>

#include <vector>

namespace vlx::test {

// The ids of the pages, in order.
inline QStringList idsOf(const std::vector<DashboardPage>& pages) {
    QStringList ids;
    for (const DashboardPage& page : pages) ids << page.id;
    return ids;
}

// The ids of a page's cards, in order.
inline QStringList cardIdsOf(const DashboardPage& page) {
    QStringList ids;
    for (const DashboardCard& card : page.cards) ids << card.id;
    return ids;
}

}  // namespace vlx::test
