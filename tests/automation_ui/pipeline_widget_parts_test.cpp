// The coloured lines of the pipeline cards (a failed file, a fallback, a
// review, a drive trigger's warning) follow a theme switch.
#include "app/automation/ui/pipelines/pipeline_widget_parts.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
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

}  // namespace
}  // namespace vlx
