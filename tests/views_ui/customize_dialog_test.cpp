/*
 * Works the customize dialog and the layout export and import dialogs by pressing what the user
 * sees, found by its text. The fixture plays the dashboard: open() loads the pages from the store
 * and hands them to the dialog, and its hooks write what comes back into `viewPages` and
 * `viewActive`. Tests can thus compare three states: the dialog's working copy, the view and the
 * store. Changes redraw the lists, so the helpers deliver pending events and look widgets up anew
 * on each call.
 */
#include "app/core/settings_store.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "app/views/ui/dashboard/customize/customize_dashboard_dialog.h"
#include "app/views/ui/dashboard/layout_exchange/layout_exchange_dialogs.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlx;
using namespace vlx::test;
using namespace Qt::StringLiterals;

namespace {

// The button that shows `text` (or has it as its tooltip) now.
QAbstractButton* button(QWidget* root, const QString& text) {
    // Rows a redraw added show through a queued call; the rows it replaced
    // go through a deferred delete.
    QCoreApplication::sendPostedEvents();
    // The plain call above leaves deferred deletes waiting while no event loop runs, so they are
    // asked for by type. Otherwise a replaced row's button could still be found and pressed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>()) {
        if (!candidate->isVisibleTo(root)) continue;
        // The whole text must match, so "Add" does not hit "Add page". Of several matches the
        // first wins: "Add" places the first section still on offer, and "Remove" takes the first
        // card.
        if (candidate->text() == text || candidate->toolTip() == text) return candidate;
    }
    return nullptr;
}

// Clicking a disabled button does nothing in Qt, so a press that was refused shows only in what
// the test checks next.
void press(QWidget* root, const QString& text) {
    QAbstractButton* found = button(root, text);
    ASSERT_NE(found, nullptr) << text.toStdString();
    found->click();
}

// Presses the row of the pages column that shows `name`.
void selectRow(QWidget* root, const QString& name) {
    // Rows a redraw added show through a queued call; the rows it replaced
    // go through a deferred delete.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* row : root->findChildren<QWidget*>(QStringLiteral("customizePageRow"))) {
        if (!row->isVisibleTo(root)) continue;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            auto* elided = qobject_cast<ElidedLabel*>(label);
            // An elided label may show a shortened name, so its full text is compared.
            if ((elided ? elided->fullText() : label->text()) == name) {
                // Sent to the row itself, so no label lying under the point can take the press
                // instead.
                QMouseEvent pressed(QEvent::MouseButtonPress, QPointF(2, 2), row->mapToGlobal(QPointF(2, 2)),
                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(row, &pressed);
                // The press may redraw the column, so the loop must not go on over the old rows.
                return;
            }
        }
    }
    FAIL() << "no row " << name.toStdString();
}

class CustomizeDialogTest : public ::testing::Test {
protected:
    // The order matters: the settings need the folder's path and the service needs the settings.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    DashboardPagesService service{settings};
    ManualClock clock;
    std::vector<DashboardPage> viewPages;
    QString viewActive;
    int reloads = 0;

    // A test may pass hooks of its own, but applyPages and reloadPages are always replaced, as
    // they feed the fixture's view. The page name is filled in only when the test gave no hook for
    // it. The hooks capture the fixture, so the dialog must not outlive it.
    std::unique_ptr<CustomizeDashboardDialog> open(CustomizeDashboardHooks hooks = {}) {
        viewPages = service.loadPages();
        viewActive = activePageIdAfterLoad(viewPages, service.loadActivePageId());
        hooks.applyPages = [this](const std::vector<DashboardPage>& pages, const QString& active) {
            viewPages = pages;
            viewActive = active;
        };
        // Unlike applyPages it is given nothing and reads the store again, so it shows what was
        // really saved.
        hooks.reloadPages = [this] {
            ++reloads;
            viewPages = service.loadPages();
            viewActive = activePageIdAfterLoad(viewPages, service.loadActivePageId());
        };
        if (!hooks.askPageName) hooks.askPageName = [](QWidget*, const QString&) { return QStringLiteral("Renamed"); };
        auto dialog = std::make_unique<CustomizeDashboardDialog>(viewPages, viewActive, service, clock, hooks);
        dialog->show();
        return dialog;
    }
};

TEST_F(CustomizeDialogTest, CancelLeavesViewAndStoreAsTheyWere) {
    auto dialog = open();
    const auto pagesBefore = viewPages;
    const auto storedBefore = settings.getString(kDashboardPagesKey);
    press(dialog.get(), u"Add page"_s);
    // The page just added is the selected one, so the rename applies to it.
    press(dialog.get(), u"Rename"_s);
    EXPECT_EQ(dialog->cardsHeading()->text(), u"Cards on \"Renamed\""_s);
    press(dialog.get(), u"Add"_s);
    press(dialog.get(), u"Add"_s);
    press(dialog.get(), u"Remove"_s);
    EXPECT_EQ(dialog->cardsList()->count(), 1);
    press(dialog.get(), u"Cancel"_s);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(viewPages, pagesBefore);
    EXPECT_EQ(settings.getString(kDashboardPagesKey), storedBefore);
    // Not even a default active page may be written on the way out.
    EXPECT_FALSE(settings.contains(kDashboardActivePageKey));
}

TEST_F(CustomizeDialogTest, SaveHandsTheCopyToTheViewAndStoresIt) {
    auto dialog = open();
    selectRow(dialog.get(), u"Activity"_s);
    press(dialog.get(), u"Move up"_s);
    // Takes the first card, "file_activity", and leaves the other two in their order.
    press(dialog.get(), u"Remove"_s);
    press(dialog.get(), u"Save"_s);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(viewActive, u"activity"_s);
    ASSERT_EQ(viewPages[1].id, u"activity"_s);
    EXPECT_EQ(sectionIdsOf(viewPages[1]), (QStringList{u"library_growth"_s, u"content_timeline"_s}));
    EXPECT_EQ(service.loadActivePageId(), QStringLiteral("activity"));
    EXPECT_EQ(service.loadPages(), viewPages);
}

// The list reports a drop as a row move; the page's cards follow it.
TEST_F(CustomizeDialogTest, DroppedCardsKeepTheirNewPlace) {
    auto dialog = open();
    selectRow(dialog.get(), u"Activity"_s);
    QAbstractItemModel* rows = dialog->cardsList()->model();
    // The target row counts before the move, so 3 means behind the last of the three cards: the
    // first one becomes the last.
    ASSERT_TRUE(rows->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    EXPECT_EQ(sectionIdsOf(dialog->model().selectedPage()),
              (QStringList{u"library_growth"_s, u"content_timeline"_s, u"file_activity"_s}));
    QCoreApplication::processEvents();  // the list is drawn again from the page
    QListWidget* list = dialog->cardsList();
    ASSERT_EQ(list->count(), 3);
    auto* label = list->itemWidget(list->item(2))->findChild<ElidedLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fullText(), u"File activity"_s);
}

TEST_F(CustomizeDialogTest, ResetBringsBackTheBuiltInPagesAtOnce) {
    auto pages = service.loadPages();
    pages.push_back(DashboardPage{u"page_1"_s, u"Mine"_s, {sectionCard(u"library_diff"_s)}, false});
    // Makes the stored built-in pages differ as well, so the reset has to restore them and not
    // merely drop the extra page.
    pages.front().cards.clear();
    service.savePages(pages);
    service.saveActivePageId(u"page_1"_s);

    auto dialog = open();
    press(dialog.get(), u"Add page"_s);
    press(dialog.get(), u"Reset to defaults"_s);
    EXPECT_FALSE(dialog->isVisible());
    // The reset takes effect without Save, and the view learns of it by reading the store, exactly
    // once.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(viewPages, builtInPages());
    // The stored active page "page_1" no longer exists, so the first built-in page takes over.
    EXPECT_EQ(viewActive, u"overview"_s);
    EXPECT_EQ(service.loadPages(), builtInPages());
}

TEST_F(CustomizeDialogTest, PagesAndSectionsAnswerWhatTheUserDoes) {
    std::optional<QString> confirmed;
    CustomizeDashboardHooks hooks;
    hooks.confirmDeletePage = [&](QWidget*, const DashboardPage& page) {
        confirmed = page.name;
        return true;
    };
    auto dialog = open(hooks);
    EXPECT_EQ(button(dialog.get(), u"Delete page"_s), nullptr);       // Overview is built in
    EXPECT_FALSE(button(dialog.get(), u"Add card…"_s)->isEnabled());  // no card editor given

    press(dialog.get(), u"Add page"_s);
    EXPECT_EQ(dialog->cardsList()->count(), 0);
    // Each press places one section and takes it off the offer, so as many presses as there are
    // sections use them all up.
    for (int i = 0; i < static_cast<int>(dashboardSections().size()); ++i) press(dialog.get(), u"Add"_s);
    EXPECT_EQ(dialog->sectionsHeading()->text(), u"All sections placed"_s);
    const QList<NoticeBar*> bars = NoticeHost::of(dialog.get())->bars();
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_EQ(bars.last()->title(), QStringLiteral("Added \u201CCompliance details\u201D"));

    press(dialog.get(), u"Delete page"_s);
    EXPECT_EQ(confirmed, u"New page 6"_s);
    EXPECT_EQ(dialog->model().selectedPageId(), u"overview"_s);
    // The five built-in pages remain, which makes the deleted one the sixth, as its name says.
    EXPECT_EQ(dialog->model().workingPages().size(), 5u);
}

TEST_F(CustomizeDialogTest, ImportedAndEditedCardsStayApart) {
    CustomizeDashboardHooks hooks;
    // The pasted layout clashes twice on purpose: its page uses the id of the built-in overview,
    // and its two cards share one id.
    hooks.importLayout = [](QWidget*) -> std::optional<std::vector<DashboardPage>> {
        const LayoutImport read = readPastedLayout(
            uR"({"schema":"vlx-dashboard-layout","version":1,"pages":[{"id":"overview","name":"Theirs","cards":[)"
            R"({"id":"stat_1","cardType":"stat","config":{"title":"First"}},)"
            R"({"id":"stat_1","cardType":"stat","config":{"title":"Second"}}]}]})"_s);
        return read.pages;
    };
    hooks.addCard = [](QWidget*) -> std::optional<DashboardCard> {
        return DashboardCard{u"stat_9"_s, u"stat"_s, nlohmann::ordered_json{{"title", "Added"}}};
    };
    auto dialog = open(hooks);
    press(dialog.get(), u"Import…"_s);
    selectRow(dialog.get(), u"Theirs"_s);
    // The imported page got an id of its own, so the built-in overview is not overwritten.
    EXPECT_EQ(dialog->model().selectedPageId(), u"page_1"_s);
    press(dialog.get(), u"Add card…"_s);
    ASSERT_EQ(dialog->cardsList()->count(), 3);
    press(dialog.get(), u"Remove"_s);
    const DashboardPage& page = dialog->model().selectedPage();
    ASSERT_EQ(page.cards.size(), 2u);
    // Removing the first card leaves the second, although both came in as "stat_1"; matching by
    // that id could have taken both.
    EXPECT_EQ(page.cards[0].config["title"], "Second");
    EXPECT_EQ(page.cards[1].config["title"], "Added");
}

TEST(LayoutDialogs, ExportShowsTheChosenScopeAndCopiesIt) {
    ManualClock clock;
    const std::vector<DashboardPage> pages = builtInPages();
    QWidget owner;
    owner.show();
    ExportLayoutDialog dialog(pages, pages[2], clock, &owner);
    EXPECT_EQ(dialog.scope(), u"active"_s);
    // The expected text is built with the same clock, so anything in it that depends on the time
    // agrees.
    EXPECT_EQ(dialog.previewText(), buildLayoutDocument({pages[2]}, u"active"_s, clock));
    dialog.allPagesChoice()->click();
    EXPECT_EQ(dialog.previewText(), buildLayoutDocument(pages, u"all"_s, clock));
    dialog.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), buildLayoutDocument(pages, u"all"_s, clock));
    // The notice appears on the owner, not on the export dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NoticeHost::of(&owner)->bars().isEmpty(); }, 5000));
    EXPECT_EQ(NoticeHost::of(&owner)->bars().last()->title(), u"Copied dashboard layout"_s);

    // An empty page stands for no active page to export, so the scope falls back to all and the
    // other choice is locked.
    ExportLayoutDialog unsaved(pages, DashboardPage{}, clock);
    EXPECT_EQ(unsaved.scope(), u"all"_s);
    EXPECT_FALSE(unsaved.activeOnlyChoice()->isEnabled());
}

TEST(LayoutDialogs, ImportShowsTheRefusalAndKeepsTheText) {
    ImportLayoutDialog dialog;
    dialog.show();
    dialog.textBox()->setPlainText(u"{\"schema\":\"other\"}"_s);
    dialog.importButton()->click();
    // The text need not be read by the time the click returns, so the refusal is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.errorText().isEmpty(); }, 5000));
    EXPECT_EQ(dialog.errorText(), uR"(Unknown schema "other". Expected "vlx-dashboard-layout".)"_s);
    EXPECT_TRUE(dialog.isVisible());

    // This page has no "cards" key and is accepted all the same.
    QApplication::clipboard()->setText(
        uR"({"schema":"vlx-dashboard-layout","version":1,"pages":[{"id":"a","name":"A"}]})"_s);
    dialog.pasteButton()->click();
    // Pasting alone clears the old refusal, before the new text has been read.
    EXPECT_TRUE(dialog.errorText().isEmpty());
    dialog.importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.importedPages().size(), 1u);
    // This dialog passes the id on unchanged; a new one is given only when the customize dialog
    // takes the page in.
    EXPECT_EQ(dialog.importedPages()[0].id, u"a"_s);
}

}  // namespace
