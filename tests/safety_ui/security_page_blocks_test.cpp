// The Security page's framed messages read in every severity and theme.
#include "app/core/settings_store.h"
#include "app/safety/ui/security_page_blocks.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>


namespace {

// One box goes through two themes and three severities, six pairs in all. It is recoloured and not
// rebuilt, so the test also covers a box that is already on screen when the theme changes.
TEST(SecurityPageMessageBox, ItsTextReadsOnItsFillInEverySeverityAndTheme) {
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    QWidget window;
    // The scope gets the theme state here, so `setThemeMode` below reaches the box through the
    // window.
    vlx::installUiScope(&window, &theme, nullptr);
    auto* column = new QVBoxLayout(&window);
    vlx::PaintedPanel* box =
        vlx::messageBox(QStringLiteral("box"), vlx::NoticeSeverity::Warning, QStringLiteral("No unlock methods"));
    column->addWidget(box);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const vlx::ThemeMode mode : {vlx::ThemeMode::Dark, vlx::ThemeMode::Light}) {
        SCOPED_TRACE(mode == vlx::ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        for (const vlx::NoticeSeverity severity :
             {vlx::NoticeSeverity::Warning, vlx::NoticeSeverity::Success, vlx::NoticeSeverity::Info}) {
            SCOPED_TRACE(static_cast<int>(severity));
            vlx::setMessageBoxTone(box, severity);
            const QColor text = vlx::messageBoxText(box)->palette().color(QPalette::WindowText);
            // 4.5 is the usual minimum contrast for normal-sized text. The check does not stop the
            // test, so the remaining pairs still run, and the traces name the one that failed.
            EXPECT_GE(vlx::contrastRatio(text, box->fill()), 4.5);
        }
    }
}

}  // namespace
