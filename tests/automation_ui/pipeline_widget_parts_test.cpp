// The pipeline cards' parts: their coloured lines (a failed file, a fallback, a
// review, a drive trigger's warning) follow a theme switch, and the run
// card's drop zone answers the main button.
#include "app/automation/ui/pipelines/pipeline_widget_parts.h"
#include "app/automation/ui/pipelines/run_card.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(PipelineWidgetParts, ToneLinesTakeTheColoursOfEitherTheme) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"look.json"_s));
    ThemeState theme(store);
    auto window = std::make_unique<QWidget>();
    installUiScope(window.get(), &theme, nullptr);
    QLabel* failed = toneLine(u"This file could not be processed."_s, TextTone::Error, u"failed"_s, window.get());
    QLabel* fallback = toneLine(u"Handled by a fallback."_s, TextTone::Warning, u"fallback"_s, window.get());
    QLabel* warning = cardWarningLine(u"Drive triggers do not run in this build yet."_s, window.get());
    // The kit's own warning label: what a warning on the page looks like.
    QLabel* kitWarning = toneLabel(u"A warning"_s, 12, TextTone::Warning, 400, window.get());
    window->show();
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const AppPalette& palette = mode == ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        EXPECT_EQ(failed->palette().color(QPalette::WindowText), palette.errorTextColor());
        const QColor warningColour = kitWarning->palette().color(QPalette::WindowText);
        EXPECT_EQ(warningColour, mode == ThemeMode::Dark ? palette.warningBackgroundColor() : palette.warningTextColor());
        EXPECT_EQ(fallback->palette().color(QPalette::WindowText), warningColour);
        EXPECT_EQ(warning->palette().color(QPalette::WindowText), warningColour);
    }
}

// The drop zone's dashed border takes the border colour of the theme in use.
TEST(PipelineWidgetParts, TheDropZonesBorderFollowsTheTheme) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"look.json"_s));
    ThemeState theme(store);
    auto window = std::make_unique<QWidget>();
    installUiScope(window.get(), &theme, nullptr);
    auto* zone = new QueueDropZone(window.get());
    window->show();
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const AppPalette& palette = mode == ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        EXPECT_TRUE(zone->styleSheet().contains(palette.borderColor().name())) << zone->styleSheet().toStdString();
    }
}

// The drop zone opens the file picker on a click of the main button only: a
// right or middle click opens nothing.
TEST(PipelineWidgetParts, TheDropZoneOpensOnAClickOfTheMainButtonOnly) {
    auto window = std::make_unique<QWidget>();
    installUiScope(window.get(), nullptr, nullptr);
    auto* zone = new QueueDropZone(window.get());
    zone->resize(200, 80);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy clicks(zone, &QueueDropZone::clicked);
    QTest::mouseClick(zone, Qt::RightButton);
    QTest::mouseClick(zone, Qt::MiddleButton);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(zone, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
}  // namespace vlx
