/*
 * Checks where windows open: a main window from its saved geometry and the screen's available
 * area, and a recovery window from the area alone. A table of cases feeds one parameterised test,
 * whose expected values are written out as plain numbers and not worked out again. A further test
 * sends geometry through a settings store and back into the same calculation, so that stored and
 * computed values are checked together.
 */
#include "app/shell/window_geometry.h"
#include "app/core/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::mainWindowStartOptions;
using vlx::SavedWindowGeometry;

// A 1920 x 1080 screen, a small one, a small one under a 32 pixel top panel,
// one too small for the minimum size, and a second screen right of the first.
const QRectF kWide(0, 0, 1920, 1080);
const QRectF kSmall(0, 0, 1024, 700);
// The area starts at y 32 and not at 0, so a result that ignores the area's origin shows up as a
// window under the panel.
const QRectF kSmallUnderPanel(0, 32, 1024, 668);
const QRectF kTiny(0, 0, 640, 480);
const QRectF kRightScreen(1920, 0, 1280, 1024);

// One row of the table: the saved geometry and the screen go in, the other fields are what must
// come out. The minimum size has a default because just the screen smaller than 800 x 500 needs
// another one. A position without a value means that none may be chosen.
struct GeometryCase {
    const char* name;
    SavedWindowGeometry saved;
    QRectF available;
    QSizeF size;
    std::optional<QPointF> position;
    bool centred;
    QSizeF minimumSize = QSizeF(800, 500);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GeometryCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class MainWindowGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(MainWindowGeometry, FitsTheScreensAreaAndKeepsACornerOnIt) {
    const auto& c = GetParam();
    const auto options = mainWindowStartOptions(c.saved, c.available);
    EXPECT_EQ(options.size, c.size);
    EXPECT_EQ(options.position, c.position);
    EXPECT_EQ(options.centred, c.centred);
    EXPECT_EQ(options.minimumSize, c.minimumSize);
    EXPECT_EQ(options.title, QStringLiteral("Velmora"));
    // The row without a screen has no position to dereference. Shared edges count as inside, so a
    // window that fills the area exactly passes.
    if (options.position && !c.available.isEmpty()) {
        EXPECT_TRUE(c.available.contains(QRectF(*options.position, options.size)));
    }
}

// Centring halves the space left over: 1280 x 720 on 1920 x 1080 gives (1920 - 1280) / 2 = 320 and
// (1080 - 720) / 2 = 180. A window hanging over the edge is pulled back until it fits: at 1500,
// 900 with 1000 x 700 it moves to 1920 - 1000 = 920 and 1080 - 700 = 380. A corner too far off is
// dropped and the window centred: from -1200 a width of 1000 ends at -200, wholly off the screen,
// while a corner at y -50 is just moved to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowGeometry,
    ::testing::Values(
        GeometryCase{"nothing saved", {}, kWide, QSizeF(1280, 720), QPointF(320, 180), true},
        GeometryCase{"nothing saved on a small screen", {}, kSmall, QSizeF(1024, 700), QPointF(0, 0), true},
        GeometryCase{"nothing saved under a panel", {}, kSmallUnderPanel, QSizeF(1024, 668), QPointF(0, 32), true},
        GeometryCase{"nothing saved on a screen below the minimum", {}, kTiny, QSizeF(640, 480), QPointF(0, 0), true,
                     QSizeF(640, 480)},
        GeometryCase{"oversized and too short", {10, 10, 5000, 300}, kWide, QSizeF(1920, 500), QPointF(0, 10), false},
        GeometryCase{"saved on a larger screen", {100, 50, 1280, 720}, kSmall, QSizeF(1024, 700), QPointF(0, 0), false},
        GeometryCase{"hanging over the bottom right", {1500, 900, 1000, 700}, kWide, QSizeF(1000, 700),
                     QPointF(920, 380), false},
        GeometryCase{"corner far left of a 1000 wide window", {-1200, 10, 1000, 700}, kWide, QSizeF(1000, 700),
                     QPointF(460, 190), true},
        GeometryCase{"corner far beyond the screen", {7999, 3999, 1000, 700}, kWide, QSizeF(1000, 700),
                     QPointF(460, 190), true},
        GeometryCase{"corner above the screen", {0, -50, 1000, 700}, kWide, QSizeF(1000, 700), QPointF(0, 0), false},
        GeometryCase{"only a corner saved", {20, 20, std::nullopt, std::nullopt}, kWide, QSizeF(1280, 720),
                     QPointF(20, 20), false},
        GeometryCase{"size without a corner", {std::nullopt, 20, 900, 600}, kWide, QSizeF(900, 600), QPointF(510, 240),
                     true},
        GeometryCase{"on the second screen", {2000, 100, 1000, 700}, kRightScreen, QSizeF(1000, 700),
                     QPointF(2000, 100), false},
        GeometryCase{"no screen known", {20, 20, 900, 600}, QRectF(), QSizeF(900, 600), std::nullopt, true}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores here, and the names must stay
        // unique after the replacement: "nothing saved" becomes "nothing_saved". The cast is
        // needed because isalnum is undefined for negative char values.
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
    EXPECT_EQ(mainWindowStartOptions(saved, kWide).position, QPointF(15, 25));
    EXPECT_EQ(mainWindowStartOptions(saved, kWide).size, QSizeF(1100, 650));

    // Only the width is spoilt and the height of 650 stays stored, yet the size expected below is
    // the full default of 1280 x 720: one unusable side discards both.
    settings.setString(QStringLiteral("window_w"), QStringLiteral("wide"));
    saved = vlx::readSavedWindowGeometry(settings);
    EXPECT_FALSE(saved.width.has_value());
    EXPECT_EQ(mainWindowStartOptions(saved, kWide).size, QSizeF(1280, 720));
}

TEST(RecoveryWindowGeometry, IsCentredAtItsFixedSizeShrunkToTheScreen) {
    auto options = vlx::recoveryWindowStartOptions(kWide);
    EXPECT_EQ(options.size, QSizeF(1000, 700));
    EXPECT_TRUE(options.centred);
    EXPECT_EQ(options.position, QPointF(460, 190));
    // The width of 1000 still fits, so x is (1024 - 1000) / 2 = 12. The height is cut from 700 to
    // 668, which leaves nothing to centre, and y is the top of the area, 32.
    options = vlx::recoveryWindowStartOptions(kSmallUnderPanel);
    EXPECT_EQ(options.size, QSizeF(1000, 668));
    EXPECT_EQ(options.position, QPointF(12, 32));
}

}  // namespace
