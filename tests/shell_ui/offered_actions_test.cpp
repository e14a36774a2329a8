// The pages the shell ships, built as the shell builds them over a real
// library: every action a page shows has the service behind it, so none is
// offered disabled for want of one, and the hooks a page cannot do without
// are filled.
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/media_items.h"
#include "app/shell/ui/shell_registry.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "app/ui_kit/offered_action.h"
#include "app/yard/rename_provider.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class OfferedActionsTest : public vlx::test::ShellUiFixture {};

// "<object name or text>: <reason>" of each control under `root` shown as an
// action whose service is missing.
QStringList unavailableControls(const QObject& root) {
    QStringList found;
    for (const QObject* control : root.findChildren<QObject*>()) {
        if (!vlx::OfferedAction::shownUnavailable(*control)) continue;
        QString name = control->objectName();
        if (const auto* entry = qobject_cast<const QAction*>(control); name.isEmpty() && entry) name = entry->text();
        found << name + u": "_s + control->property(vlx::OfferedAction::kUnavailableProperty).toString();
    }
    return found;
}

TEST_F(OfferedActionsTest, EveryShippedPageHasTheServiceOfEachActionItShows) {
    completeOnboarding();
    vlx::LibraryEpisode episode;
    episode.filePath = dir.filePath(u"tv/Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mkv"_s);
    episode.fileName = u"Quiet.Marsh.S01E01.mkv"_s;
    episode.showName = u"Quiet Marsh"_s;
    episode.season = 1;
    episode.episode = 1;
    ASSERT_TRUE(vlx::saveLibraryEpisode(*database, episode));

    const vlx::ShellScreens shipped = screens();
    ASSERT_FALSE(shipped.pages.indexes().empty());
    for (const int index : shipped.pages.indexes()) {
        const vlx::ShellPage* page = shipped.pages.page(index);
        QWidget* widget = page->create(*shell);
        ASSERT_NE(widget, nullptr) << page->name.toStdString();
        showInWindow(widget);
        QApplication::processEvents();
        EXPECT_EQ(unavailableControls(*widget).join(u"; "_s).toStdString(), "") << page->name.toStdString();
    }
}

// The Duplicates page deletes only after the app lock's check of the PIN or
// password; the shell gives it that check, so a delete is offered and a
// right answer is never refused as a wrong one.
TEST_F(OfferedActionsTest, TheDuplicatesDeletesHaveTheirCredentialCheck) {
    EXPECT_TRUE(providers->rename().duplicatesController().deletesAvailable());
    EXPECT_TRUE(providers->rename().laterAreas().deleteCredentialAccepted.filled());
}

}  // namespace
