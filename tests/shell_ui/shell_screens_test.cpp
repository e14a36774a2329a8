/*
 * Puts the shell's larger screens together offscreen and uses them by click and key: settings,
 * About, home, appearance, coach tips, What's new and help. Some tests use the fixture's
 * registered screens, others a small registry of their own where the exact set of pages matters.
 * Stored settings are the shared state, so values a screen reads while being built are written
 * first. Where a screen reads later, the test waits for the result; checks without a wait demand
 * that the change is complete when the call returns.
 */
#include "app/automation/ui/reports_notifications_page.h"
#include "app/catalog/ui/corvanta_settings_page.h"
#include "app/catalog/ui/install_locations_panel.h"
#include "app/core/app_paths.h"
#include "app/core/settings_store.h"
#include "app/naming/ui/assist/pattern_assist_settings_page.h"
#include "app/naming/ui/naming_page/naming_settings_page.h"
#include "app/safety/ui/security_page_section.h"
#include "app/safety/ui/tools/tool_binaries_section.h"
#include "app/safety/ui/updates/updates_card.h"
#include "app/shell/app_controller.h"
#include "app/shell/coach_tip_controller.h"
#include "app/shell/page_navigation.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/appearance_controls.h"
#include "app/shell/ui/application_screen.h"
#include "app/shell/ui/coach_tip_host.h"
#include "app/shell/ui/connectivity_self_test_card.h"
#include "app/shell/ui/feature_tips_card.h"
#include "app/shell/ui/first_screen_gate.h"
#include "app/shell/ui/general_settings_page.h"
#include "app/shell/ui/help_screen.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/online_status_chip.h"
#include "app/shell/ui/settings_shell.h"
#include "app/shell/ui/track_record_screens.h"
#include "app/shell/ui/whats_new_dialog.h"
#include "app/shell/whats_new.h"
#include "app/storage_hub/ui/corvanta_hub.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/markdown_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/ui/list/yard_status_samples.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

using vlx::SettingsCategory;


class ShellScreensTest : public vlx::test::ShellUiFixture {};

TEST_F(ShellScreensTest, SettingsOpenAtTheAskedCategory) {
    // The label added to this local set is recognisable by its text, so finding it as the current
    // page proves that the window ran the maker registered for the asked category.
    vlx::ShellScreens registered = screens();
    registered.settingsPages.add(SettingsCategory::StorageBackups,
                                 [](vlx::ShellContext&) -> QWidget* { return new QLabel(QStringLiteral("backups")); });

    vlx::SettingsShell atBackups(*shell, registered.settingsPages, SettingsCategory::StorageBackups);
    EXPECT_EQ(atBackups.selectedCategory(), SettingsCategory::StorageBackups);
    auto* page = qobject_cast<QLabel*>(atBackups.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("backups"));
    // The comparison covers order as well as content, so a category that is added, dropped or
    // moved has to be changed here too.
    EXPECT_EQ(
        atBackups.listedCategories(),
        (std::vector<SettingsCategory>{SettingsCategory::General, SettingsCategory::Library, SettingsCategory::Naming,
                                       SettingsCategory::RulesProfiles, SettingsCategory::PatternAssist,
                                       SettingsCategory::Workflow, SettingsCategory::ReportsNotifications,
                                       SettingsCategory::ServerIntegrations,
                                       SettingsCategory::StorageBackups, SettingsCategory::AiModels,
                                       SettingsCategory::Lumaquill, SettingsCategory::AudioQuality,
                                       SettingsCategory::ComputeProfiles, SettingsCategory::BackgroundMode,
                                       SettingsCategory::SecurityPrivacy, SettingsCategory::About}));
    // Each page is recognised by its class: qobject_cast gives null for any other widget, so a
    // category wired to the wrong maker fails.
    atBackups.selectCategory(SettingsCategory::General);
    EXPECT_NE(qobject_cast<vlx::GeneralSettingsPage*>(atBackups.currentPage()), nullptr);
    atBackups.selectCategory(SettingsCategory::Naming);
    EXPECT_NE(qobject_cast<vlx::NamingSettingsPage*>(atBackups.currentPage()), nullptr);
    atBackups.selectCategory(SettingsCategory::PatternAssist);
    EXPECT_NE(qobject_cast<vlx::PatternAssistSettingsPage*>(atBackups.currentPage()), nullptr);
    atBackups.selectCategory(SettingsCategory::SecurityPrivacy);
    EXPECT_NE(qobject_cast<vlx::SecurityPrivacySection*>(atBackups.currentPage()), nullptr);
    atBackups.selectCategory(SettingsCategory::ReportsNotifications);
    EXPECT_NE(qobject_cast<vlx::ReportsNotificationsPage*>(atBackups.currentPage()), nullptr);

    // With no category asked for, the window falls back to General.
    vlx::SettingsShell byDefault(*shell, registered.settingsPages, std::nullopt);
    EXPECT_EQ(byDefault.selectedCategory(), SettingsCategory::General);

    vlx::SettingsShell atAbout(*shell, registered.settingsPages, SettingsCategory::About);
    EXPECT_NE(atAbout.currentPage()->findChild<vlx::ConnectivitySelfTestCard*>(), nullptr)
        << "About does not hold the connectivity self-test";
}

TEST_F(ShellScreensTest, AboutLeadsWithItsIconAndOffersASkippedVersionBelowTheBundledTools) {
    // Stored before the page is made, because the card is checked straight after construction with
    // no wait.
    providers->core().settings().setString(QStringLiteral("update_skipped_version"), QStringLiteral("1000.0.0"));
    vlx::ShellScreens registered = screens();
    vlx::SettingsShell about(*shell, registered.settingsPages, SettingsCategory::About);
    QWidget* page = about.currentPage();
    auto* icon = page->findChild<QLabel*>(QStringLiteral("about-header-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    auto* skipped = page->findChild<vlx::updates::SkippedUpdateCard*>();
    ASSERT_NE(skipped, nullptr);
    EXPECT_FALSE(skipped->isHidden());
    // The place of each among the page's own sections, top to bottom.
    QWidget* column = skipped->parentWidget();
    // Climbs from a widget to the ancestor that lies directly in the column and gives that one's
    // layout index, so a card nested several levels deep counts as its outer section. A null
    // widget, or one outside the column, gives -1.
    const auto placeOf = [column](QWidget* widget) {
        while (widget && widget->parentWidget() != column) widget = widget->parentWidget();
        return widget ? column->layout()->indexOf(widget) : -1;
    };
    const int tools = placeOf(page->findChild<vlx::tools::ToolBinariesSection*>());
    const int selfTest = placeOf(page->findChild<vlx::ConnectivitySelfTestCard*>());
    // Needed before the sums: a missing tools section would be -1, and -1 + 1 = 0 would pass for a
    // real place at the top.
    ASSERT_GE(tools, 0);
    EXPECT_EQ(placeOf(skipped), tools + 1);
    EXPECT_EQ(selfTest, tools + 2);

    // The build's facts stay in a monospaced face once shown and resized.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about, 5000));
    // The wider window forces another layout pass, and the events are handled before the font is
    // read, so a face that was replaced on showing or resizing is caught.
    about.resize(about.width() + 40, about.height());
    QCoreApplication::processEvents();
    QLabel* platform = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // Found by its exact text, which ties this part of the test to a Linux build.
        if (label->text() == QStringLiteral("Linux")) platform = label;
    }
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(QFontInfo(platform->font()).fixedPitch()) << platform->font().family().toStdString();
}

TEST_F(ShellScreensTest, ReservedCategoriesAreListedWithTheirPillAndShowTheirNote) {
    // Left empty on purpose: a category that needs a registered page cannot be listed, so what
    // remains is listed in its own right.
    vlx::ShellScreens registered;
    vlx::SettingsShell dialog(*shell, registered.settingsPages, SettingsCategory::ComputeProfiles);
    auto* page = qobject_cast<vlx::ReservedCategoryPage*>(dialog.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title()->text(), QStringLiteral("Compute profiles"));
    EXPECT_EQ(page->description()->text(), vlx::settingsCategoryFacts(SettingsCategory::ComputeProfiles).description);
    EXPECT_EQ(page->note()->text(), *vlx::settingsCategoryFacts(SettingsCategory::ComputeProfiles).note);
    EXPECT_NE(page->findChild<QLabel*>(QStringLiteral("reserved-category-badge")), nullptr);

    // Only the three reserved categories are listed without a page, each with its pill.
    EXPECT_EQ(dialog.listedCategories(),
              (std::vector<SettingsCategory>{SettingsCategory::AudioQuality, SettingsCategory::ComputeProfiles,
                                             SettingsCategory::BackgroundMode}));
    const QList<vlx::SettingsCategoryEntry*> entries = dialog.findChildren<vlx::SettingsCategoryEntry*>();
    int pills = 0;
    for (const vlx::SettingsCategoryEntry* entry : entries) {
        // The dialog is never shown, so isVisible() would be false for every entry. isHidden()
        // tells whether the entry itself was hidden, which works without showing the window.
        if (!entry->isHidden() && entry->soonPill() != nullptr) ++pills;
    }
    EXPECT_EQ(pills, 3);

    // Audio quality's settings live on the Library page already: its note sends the user there.
    vlx::SettingsShell audio(*shell, registered.settingsPages, SettingsCategory::AudioQuality);
    auto* audioPage = qobject_cast<vlx::ReservedCategoryPage*>(audio.currentPage());
    ASSERT_NE(audioPage, nullptr);
    EXPECT_FALSE(audioPage->note()->text().contains(QStringLiteral("will be set here")));
    EXPECT_TRUE(audioPage->note()->text().contains(QStringLiteral("Library, under \"Audio Quality\"")));
    // The page is made without a parent, so the test owns it and must delete it.
    const std::unique_ptr<QWidget> library(vlx::makeLibrarySettingsPage(*shell));
    EXPECT_NE(library->findChild<QWidget*>(QStringLiteral("CorvantaAudioQuality")), nullptr);
}

TEST_F(ShellScreensTest, HomeShellListsOnlyRegisteredPagesAndFollowsTheSelection) {
    // A registry of its own: which pages this build has is not the point.
    vlx::ShellScreens registered;
    // An entry with a name but no maker is turned down, and the count of two entries below
    // confirms that it left no trace in the pane.
    EXPECT_FALSE(registered.pages.add({QStringLiteral("Coming soon"), {}, {}}));
    ASSERT_TRUE(registered.pages.add({QStringLiteral("Duplicates"), {}, [](vlx::ShellContext&) -> QWidget* {
                                          return new QLabel(QStringLiteral("dup"));
                                      }}));
    // takeCentralWidget() hands the old widget over to the caller, so it is deleted here before
    // the new shell takes its place.
    delete window->takeCentralWidget();
    completeOnboarding();
    // The gate is told to read both states again, so that it takes up what completeOnboarding()
    // has just stored.
    shell->gate().refreshAgreement();
    shell->gate().refreshOnboarding();
    auto* home = new vlx::AppShell(*shell, registered.pages);
    showInWindow(home);

    const QList<QPushButton*> entries = home->navigationEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Home"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Duplicates"));

    // Page names are matched without regard to case: "duplicates" selects "Duplicates".
    EXPECT_TRUE(shell->pages().selectPageNamed(QStringLiteral("duplicates")));
    auto* page = qobject_cast<QLabel*>(home->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("dup"));
    EXPECT_TRUE(entries[1]->isChecked());

    // A page this build does not have leaves the home view in place.
    shell->pages().selectPageNamed(QStringLiteral("Movies"));
    EXPECT_EQ(qobject_cast<QLabel*>(home->currentPage()), nullptr);
    QTest::mouseClick(entries[1], Qt::LeftButton);
    EXPECT_EQ(shell->pages().selectedPage(), *vlx::navigationIndexOfPage(QStringLiteral("Duplicates")));

    // The arrows walk the entries and open nothing; Space opens the entry reached.
    window->activateWindow();
    // Keyboard focus is given to widgets of the active window, which is why the window is
    // activated before the hasFocus() checks.
    entries[1]->setFocus();
    QTest::keyClick(entries[1], Qt::Key_Up);
    EXPECT_TRUE(entries[0]->hasFocus());
    EXPECT_EQ(shell->pages().selectedPage(), *vlx::navigationIndexOfPage(QStringLiteral("Duplicates")));
    // Up on the first entry stays there; the walk does not wrap round to the last one.
    QTest::keyClick(entries[0], Qt::Key_Up);
    EXPECT_TRUE(entries[0]->hasFocus());
    QTest::keyClick(entries[0], Qt::Key_Space);
    EXPECT_EQ(shell->pages().selectedPage(), vlx::ShellPageProvider::kHome);
    QTest::keyClick(entries[0], Qt::Key_Down);
    EXPECT_TRUE(entries[1]->hasFocus());
    EXPECT_EQ(shell->pages().selectedPage(), vlx::ShellPageProvider::kHome);
}

// The Insights entries carry their own icons: missing episodes a warning sign.
TEST(ShellPages, MissingEpisodesCarriesAWarningSign) {
    vlx::ShellScreens registered;
    vlx::registerShellPages(registered);
    const auto index = vlx::navigationIndexOfPage(QStringLiteral("Missing Episodes"));
    ASSERT_TRUE(index);
    const vlx::ShellPage* page = registered.pages.page(*index);
    ASSERT_NE(page, nullptr);
    // QIcon offers no comparison of content, so both icons are drawn at the same size and the
    // images compared.
    const auto drawn = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    EXPECT_EQ(drawn(page->icon), drawn(vlx::appIcon(QStringLiteral("warning"))));
    // If icons failed to load and were all drawn blank, the check above would still pass; this one
    // would not.
    EXPECT_NE(drawn(page->icon), drawn(vlx::appIcon(QStringLiteral("tv"))));
}

// The pane groups its entries under headings in the order of the pages:
// Organization stands in Insights right after Duplicates; Subtitles and
// Servers stand in Manage.
TEST_F(ShellScreensTest, NavigationPaneGroupsEntriesUnderTheirHeadings) {
    vlx::ShellScreens registered;
    // Registered in an order unlike the expected one, so the result shows that the pane sorts by
    // the navigation's order and not by the order of registration.
    for (const char* name : {"Servers", "Subtitles", "Organization", "Duplicates", "TV Shows"}) {
        ASSERT_TRUE(registered.pages.add(
            {QString::fromLatin1(name), {}, [](vlx::ShellContext&) -> QWidget* { return new QLabel; }}));
    }
    delete window->takeCentralWidget();
    completeOnboarding();
    shell->gate().refreshAgreement();
    shell->gate().refreshOnboarding();
    auto* home = new vlx::AppShell(*shell, registered.pages);
    showInWindow(home);

    const QList<QPushButton*> entries = home->navigationEntries();
    ASSERT_FALSE(entries.isEmpty());
    QLayout* pane = entries.front()->parentWidget()->layout();
    ASSERT_NE(pane, nullptr);
    QStringList shown;
    // Walks the layout itself, since only there do headings and entries share one order. Spacers
    // have no widget, and both casts pass over the null; a button that is not a navigation entry
    // is left out as well.
    for (int i = 0; i < pane->count(); ++i) {
        QWidget* widget = pane->itemAt(i)->widget();
        if (auto* button = qobject_cast<QPushButton*>(widget); button && entries.contains(button)) {
            shown << button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            shown << u"[" + label->text() + u"]";
        }
    }
    EXPECT_EQ(shown.join(u" | "), u"Home | [LIBRARY] | TV Shows | [INSIGHTS] | Duplicates | Organization | "
                                  u"[MANAGE] | Subtitles | Servers"_s);
}

// The title bar's amber pill tells the user that look-ups will find nothing:
// nothing before the settings are read or with everything on.
TEST_F(ShellScreensTest, TheTitleBarPillSaysWhenTheAppIsOfflineOrItsLookupsAreOff) {
    completeOnboarding();
    const vlx::ShellScreens registered;
    auto* home = new vlx::AppShell(*shell, registered.pages);
    showInWindow(home);
    auto* chip = home->findChild<vlx::OnlineStatusChip*>();
    ASSERT_NE(chip, nullptr);
    // Written to the store without starting the controller, so the chip has no state to show yet
    // even though the app is set to offline.
    settings->setBool(QStringLiteral("use_online_mode"), false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(chip->isVisible()) << "the settings are not read yet";

    struct Case {
        bool online;
        bool tvdb;
        const char* service;  // the metadata service's address
        QString label;        // empty: no pill
        QString tooltipStart;
    };
    const char* service = "https://metadata.example";
    // Each row leaves one cause in force: offline mode, lookups switched off, no service address,
    // or an address with plain http, which counts as no service. In the last row nothing is wrong
    // and the pill must go away again, so the order also tests hiding after showing.
    for (const Case& c : {Case{false, true, service, QStringLiteral("Offline"), QStringLiteral("Offline mode is on")},
                          Case{true, false, service, QStringLiteral("Lookups off"),
                               QStringLiteral("Online, but TheTVDB lookups are off")},
                          // Look-ups on, but nothing to ask: nothing is looked up either.
                          Case{true, true, "", QStringLiteral("Lookups off"),
                               QStringLiteral("Online, but no metadata service is configured")},
                          Case{true, true, "http://metadata.example", QStringLiteral("Lookups off"),
                               QStringLiteral("Online, but no metadata service is configured")},
                          Case{true, true, service, QString(), QString()}}) {
        SCOPED_TRACE(c.label.toStdString() + " " + c.service);
        settings->setBool(QStringLiteral("use_online_mode"), c.online);
        settings->setBool(QStringLiteral("use_tvdb"), c.tvdb);
        settings->setString(QStringLiteral("vlx_metadata_service_url"), QString::fromLatin1(c.service));
        // Starting the controller again makes it read the three values just stored; the event loop
        // then gets a turn before the chip is looked at.
        providers->shell().appController().start();
        QCoreApplication::processEvents();
        EXPECT_EQ(chip->isVisible(), !c.label.isEmpty());
        if (c.label.isEmpty()) continue;
        EXPECT_EQ(chip->label()->text(), c.label);
        EXPECT_TRUE(chip->toolTip().startsWith(c.tooltipStart)) << chip->toolTip().toStdString();
    }
    // Switching look-ups off on the General page shows the pill at once.
    ASSERT_TRUE(providers->shell().appController().setTvdbLookups(false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->label()->text(), QStringLiteral("Lookups off"));
}

// The appearance settings offer the palette generated from the accent first,
// and its experimental second hue, both stored as they change.
TEST_F(ShellScreensTest, AppearanceOffersTheDynamicPaletteFirstAndItsComplementaryAccents) {
    vlx::ThemeState theme(*settings);
    vlx::AppearanceDialog dialog(theme);
    auto* palettes = dialog.findChild<vlx::AppComboBox*>(QStringLiteral("colorPaletteChoice"));
    ASSERT_NE(palettes, nullptr);
    ASSERT_GE(palettes->count(), 2);
    EXPECT_EQ(palettes->itemText(0), QStringLiteral("Dynamic (from accent)"));
    EXPECT_EQ(palettes->itemText(1), QStringLiteral("Default (accent only)"));
    // Emitted by hand with the index of the first palette, as a user's pick would do; that palette
    // is known to the theme and the store as "seed".
    Q_EMIT palettes->activated(0);
    EXPECT_EQ(theme.settings().colorPalette, QStringLiteral("seed"));
    EXPECT_EQ(settings->getString(QStringLiteral("color_palette")), QStringLiteral("seed"));

    auto* complementary = dialog.findChild<QCheckBox*>(QStringLiteral("complementaryAccents"));
    ASSERT_NE(complementary, nullptr);
    EXPECT_FALSE(complementary->isChecked());
    // A real click runs the whole path of the check box, so the theme state and the stored setting
    // can both be read right after it.
    complementary->click();
    EXPECT_TRUE(theme.settings().complementaryAccents);
    EXPECT_EQ(settings->getBool(QStringLiteral("experimental_complementary_accents")), true);
}

// The home screen's tool cards: the arrows move between them, Space opens the
// one reached, and "?" opens the whole shortcut reference in its own order.
TEST_F(ShellScreensTest, TheHomeCardsTakeTheArrowsAndQuestionMarkOpensTheirShortcuts) {
    completeOnboarding();
    // The shell keeps the registry it is given, so it must outlive the shell.
    const vlx::ShellScreens registered = screens();
    auto* home = new vlx::AppShell(*shell, registered.pages);
    showInWindow(home);
    window->activateWindow();
    auto* yard = home->findChild<QPushButton*>(QStringLiteral("home-switching-yard"));
    auto* storage = home->findChild<QPushButton*>(QStringLiteral("home-corvanta"));
    auto* record = home->findChild<QPushButton*>(QStringLiteral("home-track-record"));
    // Asserted together because the keys and focus calls below go through these pointers.
    ASSERT_TRUE(yard && storage && record);
    EXPECT_EQ(yard->toolTip(), QStringLiteral("Drop in new downloads and organize them before they reach your "
                                              "library. Match filenames to TVDB, fix duplicates, compare versions, "
                                              "and rename in bulk."));
    EXPECT_EQ(storage->toolTip(), QStringLiteral("Your central hub for existing media. Scan folder roots, browse by "
                                                 "show or movie, inspect metadata, and manage your entire library."));
    EXPECT_EQ(record->toolTip(), QStringLiteral("Revision history for renames and moves. View source directory, "
                                                "original name, date changed, and bulk undo renames or moves."));

    yard->setFocus();
    QTest::keyClick(yard, Qt::Key_Right);
    EXPECT_TRUE(storage->hasFocus());
    QTest::keyClick(storage, Qt::Key_Right);
    EXPECT_TRUE(record->hasFocus());
    // Right on the last card keeps the focus there. The Left after it lands on the middle card,
    // which would not happen had the focus wrapped to the first.
    QTest::keyClick(record, Qt::Key_Right);
    EXPECT_TRUE(record->hasFocus());
    QTest::keyClick(record, Qt::Key_Left);
    EXPECT_TRUE(storage->hasFocus());
    // Space presses the focused card as a click would, and the hub has to be the current page when
    // the key event returns.
    QTest::keyClick(storage, Qt::Key_Space);
    ASSERT_NE(home->corvantaHub(), nullptr);
    EXPECT_EQ(home->currentPage(), home->corvantaHub());
    // Returns to the home view, so that the first card is on show again and can take the focus for
    // the next key.
    QTest::mouseClick(home->corvantaHub()->backButton(), Qt::LeftButton);

    yard->setFocus();
    QTest::keyClick(yard, Qt::Key_Question);
    // The dialog is looked up after the key click has returned, so it has to open without holding
    // up the caller; the reject() at the end closes it.
    auto* reference = home->findChild<vlx::ShortcutReferenceDialog*>();
    ASSERT_NE(reference, nullptr);
    // The home screen names no section: the table keeps its own order.
    QStringList shown;
    for (const vlx::KeyboardShortcutSection& section : reference->sections()) shown << section.title;
    QStringList table;
    for (const vlx::KeyboardShortcutSection& section : vlx::applicationShortcutSections()) table << section.title;
    EXPECT_EQ(shown, table);
    reference->reject();
}

TEST_F(ShellScreensTest, HomeShellFollowsAThemeChange) {
    vlx::ThemeState theme(*settings);
    // Installed on the window before the shell is built, so that widgets placed inside find this
    // theme rather than none.
    vlx::installUiScope(window.get(), &theme, nullptr);
    const vlx::ShellScreens registered = screens();
    auto* home = new vlx::AppShell(*shell, registered.pages);
    showInWindow(home);
    auto* titleBar = home->findChild<vlx::PaintedPanel*>(QStringLiteral("homeTitleBar"));
    ASSERT_NE(titleBar, nullptr);
    EXPECT_EQ(titleBar->fill(), theme.currentPalette().toolbarSurfaceColor());
    theme.setThemeMode(vlx::ThemeMode::Light);
    // No events are handled between the change and this check: the title bar has to take its new
    // fill at once, not at the next repaint.
    EXPECT_EQ(titleBar->fill(), theme.lightPalette().toolbarSurfaceColor());
}

TEST_F(ShellScreensTest, LaunchAndDashboardMilestonesShowTheirTipOnce) {
    // Both tips are added before the gate exists, because reaching the home shell is what sets off
    // their events.
    shell->coachTips().add({QStringLiteral("home.launch"), QStringLiteral("appLaunch"), QStringLiteral("Welcome back"),
                            QStringLiteral("Settings and Help are at the top."), 0});
    shell->coachTips().add({QStringLiteral("home.dashboard"), QStringLiteral("dashboardOpened"),
                            QStringLiteral("Your home"), QStringLiteral("Every page starts here."), 5});
    completeOnboarding();
    auto* gate = new vlx::FirstScreenGate(*shell, screens());
    showInWindow(gate);

    vlx::CoachTipController& tips = shell->coachTipController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->coachTipHost()->card() != nullptr; }, 5000));
    EXPECT_EQ(gate->coachTipHost()->shownTip(), QStringLiteral("home.launch"));
    // The card and the recorded time are waited for separately, as the tip being on screen does
    // not yet prove that its showing was noted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips.state().lastShownAt.has_value(); }, 5000));
    // Both events have happened by now, but one card is shown at a time, so the second tip is held
    // in the queue.
    EXPECT_EQ(tips.state().queuedIds, QStringList{QStringLiteral("home.dashboard")});

    QTest::mouseClick(gate->coachTipHost()->card()->gotItButton(), Qt::LeftButton);
    EXPECT_EQ(tips.state().shownIds, QStringList{QStringLiteral("home.launch")});
    EXPECT_TRUE(tips.state().firstDismissRecorded);
    // One tip per run: the dashboard tip waits for the next run.
    EXPECT_EQ(gate->coachTipHost()->card(), nullptr);
    EXPECT_FALSE(tips.currentTip().has_value());
}

TEST_F(ShellScreensTest, ASkippedVersionIsToldOfOnTheHomeShellOnly) {
    const QString acknowledged = QStringLiteral("update_skip_notice_acknowledged_version");
    ASSERT_TRUE(settings->setString(QStringLiteral("update_skipped_version"), QStringLiteral("1000.0.0")));
    // Reads the window's notices anew on each call, which lets the same helper serve the empty
    // check and the later wait.
    const auto titles = [this] {
        QStringList shown;
        for (vlx::NoticeBar* bar : vlx::NoticeHost::of(window.get())->bars()) shown << bar->title();
        return shown;
    };
    // The agreement and the first-run setup are no place for it.
    auto* setup = new vlx::FirstScreenGate(*shell, screens());
    showInWindow(setup);
    // That a notice stays away cannot be waited for, so a few turns of the event loop give a
    // wrongly posted one the chance to appear.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(titles().isEmpty()) << titles().join(u", ").toStdString();
    // Nothing may be recorded as acknowledged while no notice was shown, or the user would lose it
    // before reaching the home shell.
    EXPECT_FALSE(settings->getString(acknowledged).has_value());

    delete window->takeCentralWidget();
    completeOnboarding();
    shell->gate().refreshAgreement();
    shell->gate().refreshOnboarding();
    window->hide();
    showInWindow(new vlx::FirstScreenGate(*shell, screens()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles().contains(u"Version 1000.0.0 was skipped"_s); }, 5000));
    EXPECT_EQ(settings->getString(acknowledged), std::optional<QString>(u"1000.0.0"_s));
}

TEST_F(ShellScreensTest, AnAnchoredTipSitsUnderItsAnchor) {
    vlx::CoachTip tip{QStringLiteral("screen.button"), QStringLiteral("libraryOpened"), QStringLiteral("Press F5"),
                      QStringLiteral("Rescan any time."), 0};
    tip.anchored = true;
    shell->coachTips().add(tip);
    auto* area = new QWidget;
    // Two anchors take the same id one after the other, as when a screen is rebuilt before its old
    // widgets are gone.
    auto* older =
        new vlx::CoachTipAnchor(QStringLiteral("screen.button"), new QPushButton(QStringLiteral("old")), area);
    auto* anchor =
        new vlx::CoachTipAnchor(QStringLiteral("screen.button"), new QPushButton(QStringLiteral("Scan")), area);
    delete older;  // the newer anchor keeps the registration
    // An anchor that goes away may drop the registration only while it still holds it; otherwise
    // deleting the older one would leave the id with no anchor.
    EXPECT_EQ(vlx::CoachTipAnchor::find(QStringLiteral("screen.button")), anchor);
    anchor->setGeometry(600, 300, 120, 32);
    showInWindow(area);

    // The host lies on the stack although area is its parent: it is destroyed at the end of the
    // test, before the fixture's window could delete it as a child.
    vlx::CoachTipHost host(shell->coachTipController(), area);
    // Allowed before the event is raised, since the card is expected at once; withdrawing the
    // permission later takes the card down again.
    host.setAllowed(true);
    shell->showCoachTipFor(QStringLiteral("libraryOpened"));
    ASSERT_NE(host.card(), nullptr);
    EXPECT_EQ(host.geometry(), area->rect());  // the layer over the whole area takes the clicks
    // Across, the anchor's middle is 600 + 120 / 2 = 660, and 160 to the left of it is 500. Down,
    // its lower edge is 300 + 32 = 332, and a gap of 8 gives 340. The host covers the area from
    // its corner, so both use the same coordinates.
    EXPECT_EQ(host.card()->pos(), QPoint(600 + 60 - 160, 300 + 32 + 8));

    host.setAllowed(false);
    EXPECT_EQ(host.card(), nullptr);
    delete anchor;
    EXPECT_EQ(vlx::CoachTipAnchor::find(QStringLiteral("screen.button")), nullptr);
}

// The tips this build registers: the Track Record's point at its search box
// and its Undo button, and opening the screen offers them.
TEST_F(ShellScreensTest, TheTrackRecordOffersItsTipsAtTheSearchBoxAndTheUndoButton) {
    // Fills the shell's tip registry before the screen is made, so that the opening of the screen
    // has tips to offer.
    vlx::registerCoachTips(shell->coachTips());
    auto* screen = vlx::makeTrackRecordScreen(*shell, {}, {}, [] {});
    showInWindow(screen);
    vlx::CoachTipController& tips = shell->coachTipController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips.currentTip().has_value(); }, 5000));
    EXPECT_EQ(tips.currentTip()->id, QStringLiteral("track-record.search"));
    EXPECT_TRUE(tips.currentTip()->anchored);
    // The search tip is current and the revert tip waits behind it; both came from opening this
    // one screen.
    EXPECT_EQ(tips.state().queuedIds, QStringList{QStringLiteral("track-record.revert")});
    for (const QString& id : {QStringLiteral("track-record.search"), QStringLiteral("track-record.revert")}) {
        // One id serves twice: the anchor is registered under it and the control inside carries it
        // as object name. isAncestorOf() is false for the widget itself, so the anchor must really
        // wrap the control.
        QWidget* anchor = vlx::CoachTipAnchor::find(id);
        ASSERT_NE(anchor, nullptr) << id.toStdString();
        const auto* control = screen->findChild<QWidget*>(id);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(anchor->isAncestorOf(control)) << id.toStdString();
        EXPECT_TRUE(control->isVisible()) << id.toStdString();
    }
    // This tip belongs to another event, so it is looked up in the registry instead of being
    // waited for on this screen.
    const vlx::CoachTip* rescan = shell->coachTips().find(QStringLiteral("library.scan-shortcut"));
    ASSERT_NE(rescan, nullptr);
    EXPECT_EQ(rescan->event, QStringLiteral("libraryOpened"));
    EXPECT_EQ(rescan->title, QStringLiteral("Press F5 to rescan"));
}

TEST_F(ShellScreensTest, FeatureTipsCardCountsDismissedTipsAndResetsOnlyWhenConfirmed) {
    // The controller is built here from a prepared state and not taken from the shell, so the card
    // starts with exactly two dismissed tips.
    vlx::CoachTipState state;
    state.shownIds = {QStringLiteral("a"), QStringLiteral("b")};
    vlx::CoachTipController tips(*settings, clock, shell->coachTips(), state);
    // Captured by reference, so changing it later makes the same card's question answer
    // differently.
    bool answer = false;
    vlx::FeatureTipsCard card(tips, [&answer](QWidget*) { return answer; });
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("2 tips dismissed and won't re-appear."));
    EXPECT_EQ(vlx::FeatureTipsCard::statusText(1), QStringLiteral("1 tip dismissed and won't re-appear."));
    EXPECT_TRUE(card.resetButton()->isEnabled());

    // The question is answered with no, so both ids must remain; the second click, answered with
    // yes, empties the list and leaves nothing to reset.
    card.resetButton()->click();
    EXPECT_EQ(tips.state().shownIds.size(), 2);
    answer = true;
    card.resetButton()->click();
    EXPECT_TRUE(tips.state().shownIds.isEmpty());
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("No tips dismissed yet."));
    EXPECT_FALSE(card.resetButton()->isEnabled());

    // The switch and the controller follow each other both ways: the click turns tips off in the
    // state, and turning them on in the controller moves the switch back.
    card.enabledSwitch()->click();
    EXPECT_FALSE(tips.state().globallyEnabled);
    tips.setTipsEnabled(true);
    EXPECT_TRUE(card.enabledSwitch()->isChecked());
}

TEST_F(ShellScreensTest, WhatsNewShowsTheNotesOrSaysTheyCouldNotBeLoaded) {
    vlx::WhatsNewDialog notes{QString(vlx::kWhatsNewAsset)};
    // Still loading right after construction, which shows that the constructor does not wait for
    // the file to be read.
    EXPECT_TRUE(notes.loading());
    notes.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes.loading(); }, 5000));
    ASSERT_TRUE(notes.text().has_value());
    // A second-level Markdown heading marks real notes, as opposed to some text that is merely not
    // empty.
    EXPECT_TRUE(notes.text()->contains(QStringLiteral("## ")));
    EXPECT_EQ(notes.titleText(), QStringLiteral("What's new — v") + vlx::lookupAppVersion());
    EXPECT_NE(notes.findChild<vlx::ChangelogView*>(), nullptr);

    // Set up before the second dialog exists, so that the failure is logged while it is listening.
    vlx::test::LogCapture log;
    vlx::WhatsNewDialog missing(dir.filePath(QStringLiteral("absent.md")));
    missing.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !missing.loading(); }, 5000));
    EXPECT_FALSE(missing.text().has_value());
    // Compared as far as the colon, because the reason that follows can vary.
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load WHATS_NEW.md: ")));
    bool saysSo = false;
    for (QLabel* label : missing.findChildren<QLabel*>())
        saysSo |= label->text() == QStringLiteral("Could not load changelog.");
    EXPECT_TRUE(saysSo);
}

// The appearance dialog shows what its choices do to the Yard's status colours.
TEST_F(ShellScreensTest, TheAppearanceDialogPreviewsTheYardStatusColours) {
    vlx::ThemeState theme(*settings);
    vlx::AppearanceDialog dialog(theme);
    const auto* preview = dialog.findChild<QWidget*>(QStringLiteral("yard-status-preview"));
    ASSERT_NE(preview, nullptr);
    // The dialog is not shown here, so the tiles have to exist from construction on.
    EXPECT_EQ(preview->findChildren<vlx::YardStatusTile*>().size(), 3);
}

TEST_F(ShellScreensTest, HelpListsEveryTopicWithItsArticleAndMarksWhatIsToCome) {
    vlx::HelpScreen help;
    EXPECT_EQ(help.selectedTopic(), vlx::HelpTopic::GettingStarted);
    ASSERT_NE(help.viewer(), nullptr);
    // The getting-started article links to the General settings.
    const auto links = help.viewer()->findChildren<vlx::HelpSettingsLink*>();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first()->category(), SettingsCategory::General);
    help.selectTopic(vlx::HelpTopic::PrivacyDataFlow);
    EXPECT_EQ(help.viewer()->topic(), vlx::HelpTopic::PrivacyDataFlow);

    const QStringList titles = {
        u"Getting started"_s, u"This install"_s, u"Switching Yard"_s, u"Corvanta"_s, u"Pipelines"_s, u"Subtitles"_s,
        u"Audio Quality"_s, u"Track Record"_s, u"Comparison Tool"_s, u"Reports & Notifications"_s, u"API & MCP"_s,
        u"AI Models"_s, u"Pattern Assist & Rule Import"_s, u"Privacy & Data Flow"_s, u"Security"_s,
        u"Licenses & Attribution"_s, u"Liability & Terms"_s};
    QStringList listed;
    for (const vlx::HelpTopic topic : vlx::helpTopics()) {
        listed << vlx::helpTopicTitle(topic);
        // Every article is there, and every settings link in it opens a category.
        QFile article(vlx::helpTopicAsset(topic));
        // A missing article ends the test and names the asset, rather than letting an empty text
        // pass with no links to check.
        ASSERT_TRUE(article.open(QIODevice::ReadOnly)) << vlx::helpTopicAsset(topic).toStdString();
        for (const vlx::HelpArticlePart& part : vlx::splitHelpArticle(QString::fromUtf8(article.readAll()))) {
            if (part.isLink()) {
                EXPECT_TRUE(vlx::settingsCategoryFromId(part.linkCategory).has_value())
                    << part.linkCategory.toStdString();
            }
        }
    }
    // Compared as a whole after the loop, so a topic that is missing, renamed or out of order is
    // caught.
    EXPECT_EQ(listed, titles);

    // Every row shows its topic's own icon, one the application carries; only
    // "API & MCP" says it is still to come.
    QSet<QString> icons;
    // A new screen, since the first one has had its topic changed by the checks above.
    const vlx::HelpScreen fresh;
    const auto rows = fresh.findChildren<vlx::HelpTopicRow*>();
    ASSERT_EQ(rows.size(), titles.size());
    for (const vlx::HelpTopicRow* row : rows) {
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/icons/%1.svg").arg(row->iconName())))
            << row->iconName().toStdString();
        icons.insert(row->iconName());
    }
    // A set drops duplicates: had two topics shared an icon, it would hold fewer names than there
    // are rows.
    EXPECT_EQ(icons.size(), rows.size());
    const auto badges = fresh.findChildren<QLabel*>(u"help-topic-badge"_s);
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges.front()->text(), u"coming soon"_s);
    // The place of the title in the list serves as the row's index, which relies on the rows
    // standing in the same order as the titles.
    EXPECT_EQ(badges.front()->parentWidget(), rows.at(titles.indexOf(u"API & MCP"_s)));
}

// "This install" lists where this very program keeps its files: the real
// application-data folder and the folder of the running test program.
TEST_F(ShellScreensTest, ThisInstallListsTheFoldersOfTheRunningProgram) {
    // Declared before the help screen and so destroyed after it: the runner handed to the screen
    // stays usable for as long as the screen exists.
    vlx::test::BackgroundThreads threads;
    vlx::HelpScreen help(threads.runner());
    help.selectTopic(vlx::HelpTopic::ThisInstall);
    auto* list = help.viewer()->findChild<vlx::InstallLocationsPanel*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isReading(); }, 10000));
    QStringList rows;
    // Each row becomes "caption: path". The path is taken with fullText(), because an elided label
    // may show it cut short.
    for (QWidget* row : list->findChildren<QWidget*>(QStringLiteral("installLocationRow"))) {
        rows << row->findChild<QLabel*>()->text() + QStringLiteral(": ") +
                    row->findChild<vlx::ElidedLabel*>()->fullText();
    }
    // The expected folders are asked for at run time, so the test holds on any machine. Bundled
    // tools and the program share one folder here, which is why it is listed twice.
    const QString appData = vlx::appDataDirectory();
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("App data: ") + appData,
                                 QStringLiteral("Database: ") + appData + QStringLiteral("/velmora.sqlite"),
                                 QStringLiteral("AI models: ") + appData + QStringLiteral("/ai/models"),
                                 QStringLiteral("Bundled tools: ") + program, QStringLiteral("Program: ") + program}));
    EXPECT_TRUE(QFileInfo(appData).isDir());
    // This names the test program itself, so renaming its build target has to be followed here.
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/vlx_tests_shell_ui")).isExecutable());
}

}  // namespace
