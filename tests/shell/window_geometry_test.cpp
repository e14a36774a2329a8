#include "app/shell/window_geometry.h"
#include "app/core/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::mainWindowStartOptions;
using vlx::SavedWindowGeometry;

struct GeometryCase {
    const char* name;
    SavedWindowGeometry saved;
    QSizeF size;
    bool centred;
};

class MainWindowGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(MainWindowGeometry, ClampsSizeAndChecksCorner) {
    const auto& c = GetParam();
    const auto options = mainWindowStartOptions(c.saved);
    EXPECT_EQ(options.size, c.size);
    EXPECT_EQ(options.centred, c.centred);
    EXPECT_EQ(options.position.has_value(), !c.centred);
    if (options.position) {
        EXPECT_EQ(*options.position, QPointF(*c.saved.x, *c.saved.y));
    }
    EXPECT_EQ(options.minimumSize, QSizeF(800, 500));
    EXPECT_EQ(options.title, QStringLiteral("Velmora"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowGeometry,
    ::testing::Values(
        GeometryCase{"nothing saved", {}, QSizeF(1280, 720), true},
        GeometryCase{"oversized and too short", {10, 10, 5000, 300}, QSizeF(4096, 500), false},
        GeometryCase{"corner far left of a 1000 wide window", {-1200, 10, 1000, 700}, QSizeF(1000, 700), true},
        GeometryCase{"corner just inside the limits", {7999, 3999, 1000, 700}, QSizeF(1000, 700), false},
        GeometryCase{"corner at the x limit", {8000, 0, 1000, 700}, QSizeF(1000, 700), true},
        GeometryCase{"corner above the screen", {0, -50, 1000, 700}, QSizeF(1000, 700), true},
        GeometryCase{"only a corner saved", {20, 20, std::nullopt, std::nullopt}, QSizeF(1280, 720), false},
        GeometryCase{"size without a corner", {std::nullopt, 20, 900, 600}, QSizeF(900, 600), true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(WindowGeometryStore, SavedGeometryReadsBackAndNonNumbersCountAsMissing) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(vlx::saveWindowGeometry(settings, 15, 25, 1100, 650));
    auto saved = vlx::readSavedWindowGeometry(settings);
    EXPECT_EQ(mainWindowStartOptions(saved).position, QPointF(15, 25));
    EXPECT_EQ(mainWindowStartOptions(saved).size, QSizeF(1100, 650));

    settings.setString(QStringLiteral("window_w"), QStringLiteral("wide"));
    saved = vlx::readSavedWindowGeometry(settings);
    EXPECT_FALSE(saved.width.has_value());
    EXPECT_EQ(mainWindowStartOptions(saved).size, QSizeF(1280, 720));
}

TEST(RecoveryWindowGeometry, IsCentredAtItsFixedSize) {
    const auto options = vlx::recoveryWindowStartOptions();
    EXPECT_EQ(options.size, QSizeF(1000, 700));
    EXPECT_TRUE(options.centred);
    EXPECT_FALSE(options.position.has_value());
}

}  // namespace
