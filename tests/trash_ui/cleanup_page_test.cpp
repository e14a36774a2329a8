// The Cleanup page's tab strip: the chosen tab outlives the page, and an id
// no tab has shows "Folder names".
#include "app/trash/ui/cleanup/cleanup_page.h"
#include "app/trash/cleanup/cleanup_tabs.h"
#include "app/trash/ui/cleanup/trash_view.h"
#include "app/trash/ui/originals/preserved_originals_screen.h"
#include "tests/trash_ui/cleanup_ui_fixture.h"

#include <QAbstractButton>

namespace vlx::test {
namespace {

// The tests open the page, click its tab buttons and look at which view is current. The chosen tab
// is kept in a choice object owned by the fixture and handed to each page, so it survives when one
// page is replaced by another. Views are told apart by their type or their object name.
class CleanupPageTest : public CleanupUiTest {
protected:
    CleanupPage* openPage() {
        auto* page = new CleanupPage(services(), choice);
        show(page);
        return page;
    }
    CleanupTabChoice choice;
};

TEST_F(CleanupPageTest, TheChosenTabIsShownAgainWhenThePageComesBack) {
    CleanupPage* page = openPage();
    EXPECT_NE(qobject_cast<PreservedOriginalsScreen*>(page->currentView()), nullptr);
    EXPECT_TRUE(page->tabButton(kPreservedOriginalsTab)->isChecked());

    page->tabButton(kTrashTab)->click();
    EXPECT_EQ(choice.chosenId(), kTrashTab);
    EXPECT_NE(qobject_cast<TrashView*>(page->currentView()), nullptr);
    EXPECT_TRUE(page->tabButton(kTrashTab)->isChecked());
    EXPECT_FALSE(page->tabButton(kPreservedOriginalsTab)->isChecked());

    // The second page is built from the same choice object; with a new one it would open on
    // Preserved Originals again, as the first page did.
    freshWindow();
    page = openPage();
    EXPECT_NE(qobject_cast<TrashView*>(page->currentView()), nullptr);
}

TEST_F(CleanupPageTest, TheMissingFilesTabMakesANewViewEachTimeItIsChosen) {
    int made = 0;
    // The page is given a factory and not a finished widget. The counter in the object name tells
    // whether returning to the tab called the factory again: "missing-view-2" can come only from a
    // second call.
    auto* page = new CleanupPage(services(), choice, {}, {}, [&made] {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("missing-view-%1").arg(++made));
        return view;
    });
    show(page);
    page->tabButton(kMissingFilesTab)->click();
    EXPECT_EQ(page->currentView()->objectName(), QStringLiteral("missing-view-1"));
    page->tabButton(kTrashTab)->click();
    page->tabButton(kMissingFilesTab)->click();
    EXPECT_EQ(page->currentView()->objectName(), QStringLiteral("missing-view-2"));
}

TEST_F(CleanupPageTest, AnUnknownTabIdShowsFolderNames) {
    // The id is set before the page exists, so this covers the fallback at construction and not a
    // click.
    choice.choose(5);
    CleanupPage* page = openPage();
    EXPECT_TRUE(page->tabButton(kFolderNamesTab)->isChecked());
    EXPECT_EQ(page->currentView()->objectName(), QStringLiteral("cleanup-not-available"));
}

}  // namespace
}  // namespace vlx::test
