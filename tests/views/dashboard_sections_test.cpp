/*
 * Checks that a section is found by its exact id, letter case included, that an empty id finds
 * none, and that the list of sections opens with next_actions.
 */
#include "app/views/dashboard/dashboard_sections.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(DashboardSections, IdsMatchExactlyAndCaseSensitively) {
    ASSERT_TRUE(dashboardSection(QStringLiteral("media_quality")).has_value());
    EXPECT_EQ(dashboardSection(QStringLiteral("media_quality"))->title, QStringLiteral("Media quality"));
    EXPECT_FALSE(dashboardSection(QStringLiteral("Media_Quality")).has_value());
    EXPECT_FALSE(dashboardSection(QString()).has_value());
    EXPECT_EQ(dashboardSections().front().id, QStringLiteral("next_actions"));
}

}  // namespace
}  // namespace vlx
