/*
 * Opens the details pane over stored Yard items and checks what its tabs offer, what a click asks
 * of the screen and what reaches the database. The fixture builds the pane's services by hand and
 * gives it callbacks that just write down what was asked. The pane works on the shared state, so a
 * test stores rows, copies them into the state with refreshItems() and then sets the selection,
 * refreshing again where the pane must see a later change. Stored changes may arrive after the
 * click, so row() is polled until they do.
 */
#include "app/catalog/scan/path_access_guard.h"
#include "app/db/tables/table_helpers.h"
#include "app/identify/metadata/manual_search.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/details/match_tab_state.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/review_dismissal_store.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/details/item_details_pane.h"
#include "app/yard/ui/find_episode_dialog.h"
#include "app/yard/ui/related_files_dialog.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/stored_words.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using vlx::MediaItem;

class ItemDetailsPaneTest : public vlx::test::RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        // No client is set here, so this enrichment has no metadata service to ask. Tests that
        // need look-ups build it again with one.
        vlx::EnrichmentParts parts;
        parts.database = database();
        parts.settings = settings.get();
        enrichment = std::make_unique<vlx::SwitchingYardEnrichment>(parts);
        intake = std::make_unique<vlx::SwitchingYardIntake>(database(), threads.runner(),
                                                            vlx::SwitchingYardIntakeHooks{}, guard);
        rename = std::make_unique<vlx::BatchRenameRun>(*database(), state, nullptr);
        dismissals = std::make_unique<vlx::ReviewDismissalStore>(dir.filePath(QStringLiteral("appdata")));
        // Comes last, since it is put together from the parts above; a test that replaces the
        // enrichment has to build the services again too.
        services = std::make_unique<vlx::YardScreenServices>(vlx::YardScreenServices{
            state, *intake, *enrichment, *rename, *dismissals, *database(), *settings, scale, threads.runner()});
        // "Preview" and "Compare…" are offered only with what opens them.
        services->openPlayer = [](QWidget*, const QString&, std::optional<qint64>) {};
        // Empty bodies are enough, because it is whether the functions are set that decides if the
        // buttons are enabled.
        services->compareFiles = [](QWidget*, const vlx::PlayerFile&, const vlx::PlayerFile&, bool,
                                    std::function<void(vlx::CompareDeleteChoice)>) {};
    }

    void TearDown() override {
        // The order goes from the users to what they use: first the window with the pane, then the
        // run and the enrichment, which work on the database, then the threads, and the base class
        // last.
        window.reset();
        rename.reset();
        enrichment.reset();
        threads.close();
        RenameUiTest::TearDown();
    }

    // Stores an item without writing a file at its path. By default it is season 1, episode 7 of a
    // show matched wrongly on purpose: id 11 is the current match, while candidate 22 is the show
    // that the tests' file names speak of. The id returned is the one that saving filled in.
    qint64 addItem(const QString& fileName, const QString& status, const QString& type = QStringLiteral("TV"),
                   std::optional<int> season = 1, std::optional<int> episode = 7) {
        MediaItem item;
        item.originalPath = dir.filePath(fileName);
        item.fileName = fileName;
        item.extension = QStringLiteral(".mkv");
        item.type = vlx::StoredYardItemType::fromText(type);
        item.status = vlx::StoredYardStatus::fromText(status);
        item.season = season;
        item.episode = episode;
        item.newName = QStringLiteral("Wrong Show - S01E07.mkv");
        item.tmdbId = 11;
        item.candidatesJson = QStringLiteral(
            R"([{"id": 11, "name": "Wrong Show"}, {"id": 22, "name": "Example Show", "first_air_date": "2019-01-01"}])");
        // An EXPECT, because the ASSERT macros of GoogleTest return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(vlx::saveMediaItem(*database(), item).has_value());
        return item.id;
    }

    // The Yard's items as stored, as the state's follower would read them.
    void refreshItems() {
        auto rows =
            database()->run([](vlx::DbSession& s) { return vlx::selectWhere<vlx::MediaItems>(s, "ORDER BY id"); });
        // A failed read ends only this helper and leaves the state as it was; the calling test
        // goes on with the failure recorded.
        ASSERT_TRUE(rows);
        state.setAllItems(*rows);
        // Delivers what the new items have queued, so the caller can look at the pane straight
        // away.
        QCoreApplication::processEvents();
    }

    // Reads the row from the database and not from the state, so it tells what was stored even
    // when the pane has not been refreshed. The id must belong to a stored row, as the result is
    // dereferenced in any case.
    MediaItem row(qint64 id) {
        auto found = database()->run([id](vlx::DbSession& s) { return vlx::selectById<vlx::MediaItems>(s, id); });
        EXPECT_TRUE(found && *found);
        return **found;
    }

    vlx::ItemDetailsPane* openPane() {
        vlx::ItemDetailsActions actions;
        // Each callback adds a line to asked, with the item's id where it gets one, so a test can
        // compare the requests and their order in one go.
        actions.compareWithClash = [this](qint64 id) { asked << QStringLiteral("clash %1").arg(id); };
        actions.showRelatedFiles = [this](qint64 id) { asked << QStringLiteral("related %1").arg(id); };
        actions.removeSelected = [this] { asked << QStringLiteral("remove"); };
        actions.renameSelected = [this] { asked << QStringLiteral("rename"); };
        actions.customRename = [this] { asked << QStringLiteral("custom rename"); };
        // This callback has to give back a widget, so a label takes the place of the comparison,
        // owned by the given parent and found by its object name.
        actions.versionConflictPanel = [this](const vlx::MediaItem& item, QWidget* parent) {
            asked << QStringLiteral("versions %1").arg(item.id);
            auto* panel = new QLabel(QStringLiteral("versions"), parent);
            panel->setObjectName(QStringLiteral("versions-panel"));
            return panel;
        };
        auto* pane = new vlx::ItemDetailsPane(*services, actions);
        show(pane);
        return pane;
    }

    // The pane on the item's Details tab.
    void openOnDetails(qint64 id) {
        openPane()->setSelection({id});
        find<QToolButton>(QStringLiteral("inspector-tab-details"))->click();
    }

    // Replaces the text of a box through key events, the way a user does. QLineEdit emits
    // textEdited() for typing but not for setText(), so code listening for the user's edits is
    // reached too.
    void typeInto(const QString& boxName, const QString& text) {
        QLineEdit* box = find<QLineEdit>(boxName);
        ASSERT_TRUE(box);
        // With everything selected, the first key replaces the old text instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Leaves a picture to look at. The result of save() is not used, so a picture that cannot be
    // written does not fail a test.
    void screenshot(const QString& name) { window->grab().save(QStringLiteral("/tmp/yard_details_%1.png").arg(name)); }

    // The state, the guard, the threads and the scale come before the pointers built from them.
    // Members are destroyed in reverse order, so whatever TearDown() leaves goes before the things
    // it was built on.
    vlx::SwitchingYardState state;
    vlx::PathAccessGuard guard;
    vlx::test::BackgroundThreads threads;
    vlx::UiScaleState scale;
    std::unique_ptr<vlx::SwitchingYardEnrichment> enrichment;
    std::unique_ptr<vlx::SwitchingYardIntake> intake;
    std::unique_ptr<vlx::BatchRenameRun> rename;
    std::unique_ptr<vlx::ReviewDismissalStore> dismissals;
    std::unique_ptr<vlx::YardScreenServices> services;
    // What the pane asked of the screen, oldest first.
    QStringList asked;
};

// True when neither the widget nor a parent below its window is hidden, whether or not the window
// itself is on screen. A null widget counts as not shown, so results of findChild() can be passed
// as they are.
bool shown(QWidget* widget) {
    return widget && widget->isVisibleTo(widget->window());
}

TEST_F(ItemDetailsPaneTest, ShowsNothingOneItemSeveralOrAGoneItem) {
    const qint64 ready = addItem(QStringLiteral("a.mkv"), QStringLiteral("Ready"));
    const qint64 review = addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"));
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    EXPECT_TRUE(shown(find<QLabel>(QStringLiteral("details-empty"))));

    pane->setSelection({ready, review});
    EXPECT_EQ(find<QLabel>(QStringLiteral("details-multi-title"))->text(), QStringLiteral("2 items selected"));
    // Counts just the item that is not Ready yet, while the remove button below counts both.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("details-mark-ready"))->text(),
              QStringLiteral("Mark selected as ready (1)"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("details-remove-selection"))->text(),
              QStringLiteral("Remove from Switching Yard (2)"));
    screenshot(QStringLiteral("many"));

    find<QPushButton>(QStringLiteral("details-mark-ready"))->click();
    ASSERT_TRUE(waitForNotice(QStringLiteral("Marked as ready")));
    EXPECT_EQ(row(review).status, QStringLiteral("Ready"));

    pane->setSelection({review});
    EXPECT_TRUE(shown(find<QToolButton>(QStringLiteral("inspector-tab-match"))));
    screenshot(QStringLiteral("one"));

    // No item has this id, which the pane has to tell apart from an empty selection.
    pane->setSelection({4040});
    EXPECT_TRUE(shown(find<QLabel>(QStringLiteral("details-not-found"))));
}

TEST_F(ItemDetailsPaneTest, TheCoachTipsHearOnceThatThePaneWasFirstShown) {
    int told = 0;
    // Set before the pane is opened, since its first showing is what gets reported.
    services->detailsFirstShown = [&told] { ++told; };
    vlx::ItemDetailsPane* pane = openPane();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 5000));
    pane->hide();
    pane->show();
    // Lets a second report that is still queued arrive, so that the count of 1 is a real check.
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
}

TEST_F(ItemDetailsPaneTest, CustomRenameIsOfferedForSeveralItemsAndOnTheRenameTabOfOne) {
    const qint64 first = addItem(QStringLiteral("a.mkv"), QStringLiteral("Ready"));
    const qint64 second = addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"));
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    pane->setSelection({first, second});
    auto* several = find<QPushButton>(QStringLiteral("inspector-custom-rename"));
    ASSERT_TRUE(shown(several));
    EXPECT_EQ(several->text(), QStringLiteral("Custom rename (2)…"));
    several->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("custom rename")});

    // One item has its own button on the Rename tab, with another object name. Both lead to the
    // same callback, so asked ends with the same entry twice.
    pane->setSelection({first});
    find<QToolButton>(QStringLiteral("inspector-tab-rename"))->click();
    auto* one = find<QPushButton>(QStringLiteral("inspector-rename-custom"));
    ASSERT_TRUE(shown(one));
    one->click();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("custom rename"), QStringLiteral("custom rename")}));
}

// A photo in the Yard named from the date in its file name, as intake leaves it.
qint64 addPhotoItem(vlx::LibraryDatabase& database, const QString& path, const QString& newName, bool typed) {
    MediaItem item;
    item.originalPath = path;
    item.fileName = QFileInfo(path).fileName();
    item.extension = QStringLiteral(".jpg");
    item.type = vlx::StoredYardItemType::fromText(QStringLiteral("Other"));
    item.status = vlx::YardStatus::Ready;
    item.newName = newName;
    // Marks the name as typed by the user, which keeps a later change of the naming rules from
    // replacing it.
    item.customNameApplied = typed;
    EXPECT_TRUE(vlx::saveMediaItem(database, item).has_value());
    return item.id;
}

TEST_F(ItemDetailsPaneTest, ALocalNamingChangeNamesTheOpenPhotoAndTheOthersWithoutATypedNameAgain) {
    // The content holds no date, so the names can rest only on the file names: IMG_20240501_101500
    // stands for 2024-05-01_10-15-00.
    const auto photo = [this](const QString& name) { return vlx::test::writeFile(dir.path(), name, "not a picture"); };
    const qint64 shownId = addPhotoItem(*database(), photo(QStringLiteral("IMG_20240501_101500.jpg")),
                                        QStringLiteral("2024-05-01_10-15-00.jpg"), false);
    const qint64 other = addPhotoItem(*database(), photo(QStringLiteral("IMG_20240602_111600.jpg")),
                                      QStringLiteral("2024-06-02_11-16-00.jpg"), false);
    const qint64 typed =
        addPhotoItem(*database(), photo(QStringLiteral("IMG_20240703_121700.jpg")), QStringLiteral("Mine.jpg"), true);
    refreshItems();
    openPane()->setSelection({shownId});
    find<QToolButton>(QStringLiteral("inspector-tab-rename"))->click();
    find<QToolButton>(QStringLiteral("inspector-rename-rules-header"))->click();
    QLineEdit* append = find<QLineEdit>(QStringLiteral("rename-rules-append-text"));
    ASSERT_TRUE(shown(append));
    append->setText(QStringLiteral("trip"));
    // setText() emits neither returnPressed() nor editingFinished(), so the key press is what
    // hands the text over.
    QTest::keyClick(append, Qt::Key_Return);

    QLineEdit* box = find<QLineEdit>(QStringLiteral("inspector-rename-box"));
    // The added word goes before the extension, set off by a space. The box shows the open photo,
    // while the others are checked in their rows, as no widget shows them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->text() == QStringLiteral("2024-05-01_10-15-00 trip.jpg"); }, 10000))
        << box->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(other).newName == QStringLiteral("2024-06-02_11-16-00 trip.jpg"); },
                                10000))
        << row(other).newName.value_or(QString()).toStdString();
    EXPECT_EQ(row(shownId).newName, QStringLiteral("2024-05-01_10-15-00 trip.jpg"));
    // Read after another photo has got its new name, so the renaming of the others has been at
    // work by then.
    EXPECT_EQ(row(typed).newName, QStringLiteral("Mine.jpg"));
}

TEST_F(ItemDetailsPaneTest, TheRulesPanelOpensTheNamingAndTheRulesSettings) {
    QStringList opened;
    services->openNamingSettings = [&](QWidget*) { opened << QStringLiteral("naming"); };
    services->openRulesAndProfiles = [&](QWidget*) { opened << QStringLiteral("rules"); };
    const qint64 video = addItem(QStringLiteral("a.mkv"), QStringLiteral("Ready"));
    const qint64 picture = addPhotoItem(*database(), dir.filePath(QStringLiteral("b.jpg")), QStringLiteral("b.jpg"), false);
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    // The same panel leads to different settings: a video's to the naming settings, a picture's to
    // the rules and profiles.
    pane->setSelection({video});
    find<QToolButton>(QStringLiteral("inspector-tab-rename"))->click();
    find<QToolButton>(QStringLiteral("inspector-rename-rules-header"))->click();
    auto* naming = find<QPushButton>(QStringLiteral("rename-rules-open-naming"));
    ASSERT_TRUE(shown(naming));
    naming->click();

    pane->setSelection({picture});
    // The Rename tab belongs to one item, so the tab and the rules header are opened again for the
    // picture.
    find<QToolButton>(QStringLiteral("inspector-tab-rename"))->click();
    find<QToolButton>(QStringLiteral("inspector-rename-rules-header"))->click();
    auto* rules = find<QPushButton>(QStringLiteral("rename-rules-open-profiles"));
    ASSERT_TRUE(shown(rules));
    // Qt takes a single ampersand in a button's text as the mark of a shortcut key; two of them
    // show as one.
    EXPECT_EQ(rules->text(), QStringLiteral("Edit the rules in Settings → Rules && Profiles"));
    rules->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("naming"), QStringLiteral("rules")}));
}

TEST_F(ItemDetailsPaneTest, TypedBoxesOutliveRefreshesUntilTheSelectionCountChanges) {
    // Season 3 differs from the helper's default of 1 and from the 5 typed later, so each value
    // seen below has one possible source.
    const qint64 one = addItem(QStringLiteral("a.mkv"), QStringLiteral("Review"), QStringLiteral("TV"), 3, 7);
    const qint64 two = addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"));
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    pane->setSelection({one});
    find<QToolButton>(QStringLiteral("inspector-tab-details"))->click();
    auto* season = find<QLineEdit>(QStringLiteral("details-season"));
    ASSERT_TRUE(season);
    EXPECT_EQ(season->text(), QStringLiteral("3"));
    screenshot(QStringLiteral("details"));
    QTest::keyClick(season, Qt::Key_Backspace);
    QTest::keyClicks(season, QStringLiteral("5"));

    // The table still holds season 3, and reading it again must not overwrite the 5 in the box.
    refreshItems();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("details-season"))->text(), QStringLiteral("5"));
    // The Match tab shows the same typed number, so the two tabs have to share it and not keep a
    // copy each.
    find<QToolButton>(QStringLiteral("inspector-tab-match"))->click();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("match-season"))->text(), QStringLiteral("5"));

    // Going from one item to two and back drops what was typed, and the box shows the stored 3
    // again.
    pane->setSelection({one, two});
    pane->setSelection({one});
    find<QToolButton>(QStringLiteral("inspector-tab-details"))->click();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("details-season"))->text(), QStringLiteral("3"));
}

TEST_F(ItemDetailsPaneTest, ConflictItemsCompareWithTheFileThatHasTheirName) {
    const qint64 conflict = addItem(QStringLiteral("a.mkv"), QStringLiteral("Conflict"));
    const qint64 review = addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"));
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    pane->setSelection({conflict});
    auto* compare = find<QPushButton>(QStringLiteral("details-compare"));
    EXPECT_EQ(compare->text(), QStringLiteral("Compare existing"));
    compare->click();
    pane->setSelection({review});
    // The pointer from before the change of selection is used again, so the pane has to keep this
    // button and just change its text.
    EXPECT_EQ(compare->text(), QStringLiteral("Compare…"));
    find<QToolButton>(QStringLiteral("inspector-tab-tracks"))->click();
    // For an item without a clash, comparing asks for its related files. The first entry in asked
    // comes from the conflict's button, the second from this one.
    find<QPushButton>(QStringLiteral("tracks-compare"))->click();
    screenshot(QStringLiteral("tracks"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("clash %1").arg(conflict), QStringLiteral("related %1").arg(review)}));
}

// Without a player or a comparison to open, "Preview" and "Compare…" are
// shown disabled with the reason, and the Tracks tab's compare asks nothing.
TEST_F(ItemDetailsPaneTest, WithoutAPlayerPreviewAndCompareAreOfferedDisabledWithTheReason) {
    // Takes back what SetUp() filled in, before the pane is made.
    services->openPlayer = nullptr;
    services->compareFiles = nullptr;
    const qint64 review = addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"));
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    pane->setSelection({review});
    for (const QString& name : {QStringLiteral("details-preview"), QStringLiteral("details-compare")}) {
        auto* button = find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_FALSE(button->isEnabled()) << name.toStdString();
        EXPECT_EQ(button->toolTip(), QStringLiteral("Not part of this build yet")) << name.toStdString();
    }
    find<QToolButton>(QStringLiteral("inspector-tab-tracks"))->click();
    // The click goes through the Tracks tab's own button, which must not reach the callback
    // either.
    find<QPushButton>(QStringLiteral("tracks-compare"))->click();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u", ").toStdString();
}

TEST_F(ItemDetailsPaneTest, OnlyAVersionConflictShowsTheVersionComparisonOnItsDetailsTab) {
    const qint64 conflict = addItem(QStringLiteral("a.mkv"), QStringLiteral("Version Conflict"));
    const qint64 review = addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"));
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    // The other status comes first, to show that the Details tab alone does not bring up the
    // comparison.
    pane->setSelection({review});
    find<QToolButton>(QStringLiteral("inspector-tab-details"))->click();
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("versions-panel")), nullptr);
    pane->setSelection({conflict});
    find<QToolButton>(QStringLiteral("inspector-tab-details"))->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* panel = window->findChild<QLabel*>(QStringLiteral("versions-panel"));
            return panel && panel->isVisible();
        },
        5000));
    // A single entry means the panel was built once and not again with each update of the pane.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("versions %1").arg(conflict)}));
}

TEST_F(ItemDetailsPaneTest, PickingAnotherShowRenamesTheRowWithTheBoxNumbers) {
    const qint64 id = addItem(QStringLiteral("Example Show - 07.mkv"), QStringLiteral("Review"));
    refreshItems();
    openOnDetails(id);
    // The typed season is not saved; it is there to be used by the pick below.
    typeInto(QStringLiteral("details-season"), QStringLiteral("2"));
    find<QToolButton>(QStringLiteral("inspector-tab-match"))->click();

    auto* versions = find<QComboBox>(QStringLiteral("match-versions"));
    ASSERT_TRUE(versions);
    QStringList labels;
    for (int index = 0; index < versions->count(); ++index) labels << versions->itemText(index);
    // The show named in the file comes first with a star, although it is second in the stored
    // candidates. Its year comes from the first air date 2019-01-01; the other has no date and so
    // no year.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("★ Example Show (2019)"), QStringLiteral("Wrong Show")}));
    screenshot(QStringLiteral("match"));

    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the test
    // emits it itself.
    Q_EMIT versions->activated(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id).tmdbId == 22; }, 5000));
    // The season 2 comes from the box and the episode 7 from the item, which gives S02E07 under
    // the new show's name.
    EXPECT_EQ(row(id).newName, QStringLiteral("Example Show - S02E07.mkv"));
    EXPECT_EQ(row(id).status, QStringLiteral("Ready"));
    refreshItems();
    EXPECT_EQ(find<QComboBox>(QStringLiteral("match-versions"))->currentText(),
              QStringLiteral("★ Example Show (2019)"));
}

TEST_F(ItemDetailsPaneTest, FillNameFromNumbersOpensTheRenameTabWithTheBuiltName) {
    const qint64 id = addItem(QStringLiteral("Example Show - 07.mkv"), QStringLiteral("Review"));
    refreshItems();
    openOnDetails(id);
    // "x" is not a number, so the name falls back on the stored season 1, while the typed 9
    // replaces episode 7: S01E09.
    typeInto(QStringLiteral("details-season"), QStringLiteral("x"));
    typeInto(QStringLiteral("details-episode"), QStringLiteral("9"));
    find<QPushButton>(QStringLiteral("details-fill-name"))->click();
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-rename"))->isChecked());
    // The tab's object name holds the item's id, and the box is looked up inside it, so a box of
    // another item cannot be taken by mistake.
    QWidget* renameTab = window->findChild<QWidget*>(QStringLiteral("inspector-rename-%1").arg(id));
    ASSERT_TRUE(renameTab);
    auto* box = renameTab->findChild<QLineEdit*>(QStringLiteral("inspector-rename-box"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Wrong Show - S01E09.mkv"));
    screenshot(QStringLiteral("rename"));
}

TEST_F(ItemDetailsPaneTest, ARequestedTabOpensForItsItemAtOnceOrWhenItIsShown) {
    const qint64 shownNow = addItem(QStringLiteral("a.mkv"), QStringLiteral("Review"));
    const qint64 later = addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"));
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    pane->setSelection({shownNow});
    ASSERT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-match"))->isChecked());

    pane->requestTab(shownNow, QStringLiteral("rename"));
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-rename"))->isChecked());
    // A request for an item that is not shown leaves the open tab alone and is kept until that
    // item is selected.
    pane->requestTab(later, QStringLiteral("tracks"));
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-rename"))->isChecked());
    pane->setSelection({later});
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-tracks"))->isChecked());
    // The first request was used up when it was carried out, so coming back opens the Match tab
    // again and not Rename.
    pane->setSelection({shownNow});
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-match"))->isChecked());
}

TEST_F(ItemDetailsPaneTest, ApplyingTheShowToRelatedFilesOfALoneFileSaysThereAreNone) {
    const qint64 id = addItem(QStringLiteral("Example Show - S01E07.mkv"), QStringLiteral("Ready"));
    refreshItems();
    openOnDetails(id);
    find<QPushButton>(QStringLiteral("details-apply-related"))->click();
    ASSERT_TRUE(waitForNotice(QStringLiteral("No related files")));
    EXPECT_EQ(row(id).newName, QStringLiteral("Wrong Show - S01E07.mkv"));
    // The button has to be usable again after a search that found nothing.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("details-apply-related"))->isEnabled());
}

// With look-ups on, the versions of a show that the service knows as one
// series are offered as one group, ticked with the file's own show.
TEST_F(ItemDetailsPaneTest, ApplyingTheShowToRelatedFilesOffersVersionsOfOneSeriesAsOneGroup) {
    vlx::test::MetadataStack stack;
    settings->setBool(QStringLiteral("use_tvdb"), true);
    // Two replies are queued, and both give tvdb_id 500, which is what joins "Example Show" and
    // "Example Show (UK)" into one series.
    for (int search = 0; search < 2; ++search) {
        const vlx::test::FakeMetadataService::Json body{{"ok", true},
                                                        {"results", {{{"tvdb_id", 500}, {"name", "Example Show"}}}}};
        stack.service.queueReply({200, body.dump()}, "search_series");
    }
    vlx::EnrichmentParts parts;
    parts.database = database();
    parts.settings = settings.get();
    parts.client = stack.proxy.get();
    // This replaces the enrichment that the services were built with, so they are built again
    // before the pane is opened. The new ones lack the player and comparison functions from
    // SetUp(), which this test does not use.
    enrichment = std::make_unique<vlx::SwitchingYardEnrichment>(parts);
    services = std::make_unique<vlx::YardScreenServices>(vlx::YardScreenServices{
        state, *intake, *enrichment, *rename, *dismissals, *database(), *settings, scale, threads.runner()});
    const qint64 id = addItem(QStringLiteral("Example Show S01E01.mkv"), QStringLiteral("Ready"));
    const qint64 sameShow = addItem(QStringLiteral("Example Show S01E02.mkv"), QStringLiteral("Review"));
    const qint64 otherVersion = addItem(QStringLiteral("Example Show (UK) S01E01.mkv"), QStringLiteral("Review"));
    refreshItems();
    openOnDetails(id);
    find<QPushButton>(QStringLiteral("details-apply-related"))->click();

    vlx::RelatedFilesDialog* dialog = nullptr;
    // The lambda keeps the pointer it finds, so the dialog need not be looked up again after the
    // wait.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (dialog = window->findChild<vlx::RelatedFilesDialog*>()) != nullptr; }, 5000));
    // One toggle for the whole dialog shows that the two spellings of the show were not split into
    // two groups.
    EXPECT_EQ(dialog->findChildren<QPushButton*>(QStringLiteral("related-group-toggle")).size(), 1);
    for (const qint64 sibling : {sameShow, otherVersion}) {
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("related-file-%1").arg(sibling));
        ASSERT_TRUE(box) << sibling;
        EXPECT_TRUE(box->isChecked()) << sibling;
    }
    // Leaving out the ticked files ends with the same notice as a file that has no relatives.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("related-only-this")), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("No related files")));
}

TEST_F(ItemDetailsPaneTest, VersionTagIsStoredTrimmedAndClearedToNone) {
    const qint64 id = addItem(QStringLiteral("a.mkv"), QStringLiteral("Review"));
    refreshItems();
    openOnDetails(id);
    // The spaces at both ends are typed on purpose; the stored tag must not have them.
    typeInto(QStringLiteral("details-version-tag"), QStringLiteral("  Director's Cut "));
    find<QPushButton>(QStringLiteral("details-save-tag"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id).versionTag == QStringLiteral("Director's Cut"); }, 5000));

    // Brings the stored tag into the state before it is cleared through the pane.
    refreshItems();
    auto* clear = find<QToolButton>(QStringLiteral("details-clear-tag"));
    ASSERT_TRUE(clear);
    clear->click();
    // Clearing has to store no value at all, which differs from an empty text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(id).versionTag.has_value(); }, 5000));
}

TEST_F(ItemDetailsPaneTest, ChoosingTheTypeOfAnUnknownItemIsKeptAsTheUsers) {
    const qint64 id = addItem(QStringLiteral("clip.mkv"), QStringLiteral("Review"), QStringLiteral("Unknown"));
    refreshItems();
    openPane()->setSelection({id});
    find<QToolButton>(QStringLiteral("inspector-tab-match"))->click();
    // The user's own choice of type is stored with the manual override set, so it can be told from
    // a type found by the program.
    find<QPushButton>(QStringLiteral("match-treat-as-tv"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id).type == QStringLiteral("TV"); }, 5000));
    EXPECT_TRUE(row(id).manualOverride);
}

TEST_F(ItemDetailsPaneTest, AnEpisodePickedInFindEpisodeIsAppliedToTheFile) {
    vlx::test::MetadataStack stack;
    auto search = std::make_shared<vlx::ManualSearch>(*stack.proxy, stack.settings);
    // Only the look-ups are exchanged here, with the services left in place, so nothing else has
    // to be built again. They ask the stack's fake service.
    services->matchLookups =
        std::make_shared<const vlx::MatchLookups>(vlx::metadataMatchLookups(*stack.proxy, search, stack.clock));
    const qint64 id = addItem(QStringLiteral("Harbour Lights - S01E07.mkv"), QStringLiteral("Review"));
    MediaItem item = row(id);
    // Turns the item into one known by its TVDB id alone, in its own fields as well as in its
    // single candidate.
    item.tmdbId.reset();
    item.tvdbId = 81189;
    item.candidatesJson = QStringLiteral(R"([{"id": 81189, "name": "Harbour Lights", "_tvdbOnly": true}])");
    // The item still has its id, so this changes the stored row instead of adding a second one.
    ASSERT_TRUE(vlx::saveMediaItem(*database(), item));
    refreshItems();
    openPane()->setSelection({id});

    auto* more = find<QToolButton>(QStringLiteral("details-more"));
    ASSERT_TRUE(shown(more));
    QAction* findEpisode = nullptr;
    for (QAction* action : more->menu()->actions()) {
        if (action->text() == QStringLiteral("Find episode…")) findEpisode = action;
    }
    ASSERT_TRUE(findEpisode && findEpisode->isVisible());
    findEpisode->trigger();
    auto* dialog = window->findChild<vlx::FindEpisodeDialog*>();
    ASSERT_TRUE(dialog);
    QWidget* second = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (second = dialog->findChild<QWidget*>(QStringLiteral("find-episode-row-2"))) != nullptr; }, 5000));
    // A double click takes the episode without a further button. It changes the item from episode
    // 7 to 2, so the name goes from S01E07 to S01E02.
    QTest::mouseDClick(second, Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id).episode == 2; }, 5000));
    const MediaItem applied = row(id);
    EXPECT_EQ(applied.season, 1);
    EXPECT_EQ(applied.tvdbId, 81189);
    EXPECT_EQ(applied.newName, QStringLiteral("Harbour Lights - S01E02.mkv"));
    EXPECT_EQ(applied.status, QStringLiteral("Ready"));
    refreshItems();
    // After the refresh the versions card has to be back and the sign of a running change gone, or
    // the tab would stay stuck in between.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return shown(window->findChild<QWidget*>(QStringLiteral("match-versions-card"))) &&
                   !shown(window->findChild<QWidget*>(QStringLiteral("match-applying")));
        },
        5000));
}

TEST_F(ItemDetailsPaneTest, AnAcceptedContentAnalysisResultSetsTheEpisodeAndTheCardGoes) {
    // Stored without an episode, so the 5 checked below can only come from the accepted result.
    const qint64 id = addItem(QStringLiteral("Example Show - Finale.mkv"), QStringLiteral("Review"),
                              QStringLiteral("TV"), 1, std::nullopt);
    refreshItems();
    vlx::ItemDetailsPane* pane = openPane();
    pane->setSelection({id});
    find<QToolButton>(QStringLiteral("inspector-tab-match"))->click();
    // Looks the card up on each call. It is null before a result is shown, and the last wait
    // accepts both a deleted and a hidden card.
    const auto card = [&] { return window->findChild<QWidget*>(QStringLiteral("match-content-analysis")); };
    EXPECT_FALSE(card());

    vlx::ContentAnalysisResult result;
    result.season = 2;
    result.episode = 5;
    result.confidence = 0.9;
    result.source = QStringLiteral("subtitle");
    result.debugLog = QStringLiteral("matched 12 lines");
    // Hands over a finished result, so the card is tested without an analysis being run.
    pane->showContentAnalysis(id, result);
    auto* accept = find<QPushButton>(QStringLiteral("content-analysis-accept"));
    ASSERT_TRUE(shown(accept));
    accept->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id).episode == 5; }, 5000));
    EXPECT_EQ(row(id).season, 2);
    // Accepting changes season 1 to 2 and fills in episode 5, but does not approve the item.
    EXPECT_EQ(row(id).status, QStringLiteral("Review"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(card()); }, 5000));
}

TEST_F(ItemDetailsPaneTest, AnalyzeContentShowsWhatTheFilesContentTells) {
    vlx::test::MetadataStack stack;
    settings->setBool(QStringLiteral("use_tvdb"), true);
    vlx::EnrichmentParts parts;
    parts.database = database();
    parts.settings = settings.get();
    parts.client = stack.proxy.get();
    // Atomic, because the analysis callback may run on another thread than the test that reads and
    // sets these.
    std::atomic_int analysed{0};
    std::atomic_bool findNothing{false};
    parts.analyzeContent = [&analysed, &findNothing](const vlx::ContentAnalysisRequest& request) {
        ++analysed;
        if (findNothing) return std::optional<vlx::ContentAnalysisResult>();
        vlx::ContentAnalysisResult found;
        found.season = request.season;
        // Episode 2 is given just when the request carries all three episodes, and 9 otherwise, so
        // "S1E2" below also proves that the episode list reached the analysis.
        found.episode = request.episodes.size() == 3 ? 2 : 9;  // season 1 of the fake catalogue has three
        found.confidence = 0.8;
        found.source = QStringLiteral("combined (subtitle)");
        return std::optional<vlx::ContentAnalysisResult>(found);
    };
    // The callback and the client are part of the enrichment, so it is built again, and with it
    // the services made from it.
    enrichment = std::make_unique<vlx::SwitchingYardEnrichment>(parts);
    services = std::make_unique<vlx::YardScreenServices>(vlx::YardScreenServices{
        state, *intake, *enrichment, *rename, *dismissals, *database(), *settings, scale, threads.runner()});
    const qint64 id = addItem(QStringLiteral("Harbour Lights - Unknown.mkv"), QStringLiteral("Review"),
                              QStringLiteral("TV"), 1, std::nullopt);
    MediaItem item = row(id);
    // Ties the item to the fake catalogue's show, whose episodes the request has to list.
    item.tvdbId = 81189;
    ASSERT_TRUE(vlx::saveMediaItem(*database(), item));
    refreshItems();
    openPane()->setSelection({id});
    find<QToolButton>(QStringLiteral("inspector-tab-details"))->click();

    auto* analyze = window->findChild<QAction*>(QStringLiteral("details-analyze-content"));
    ASSERT_TRUE(analyze && analyze->isVisible() && analyze->isEnabled());
    analyze->trigger();
    // Checked right after the trigger without a wait: the action has to lock itself at once, so
    // that a second analysis cannot be started meanwhile.
    EXPECT_EQ(analyze->text(), QStringLiteral("Analyzing…"));
    EXPECT_FALSE(analyze->isEnabled());
    QLabel* match = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (match = window->findChild<QLabel*>(QStringLiteral("content-analysis-match"))) != nullptr; },
        5000));
    // Built from season 1, episode 2 and the confidence 0.8, shown as 80%.
    EXPECT_EQ(match->text(), QStringLiteral("S1E2 — Confidence: 80%"));
    EXPECT_EQ(analysed.load(), 1);
    // The result lives on the Match tab, so the pane has to switch there from Details on its own.
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-match"))->isChecked());
    EXPECT_EQ(analyze->text(), QStringLiteral("Analyze content"));
    EXPECT_TRUE(analyze->isEnabled());
    EXPECT_FALSE(row(id).episode.has_value());  // shown, not applied

    // Content that tells nothing says what the analysis had to work with.
    findNothing = true;
    // Back to Details first, so that the switch to the Match tab can be seen a second time.
    find<QToolButton>(QStringLiteral("inspector-tab-details"))->click();
    analyze->trigger();
    ASSERT_TRUE(waitForNotice(QStringLiteral("Could not identify this episode")));
    // The second trigger really ran the analysis again and did not reuse the first result.
    EXPECT_EQ(analysed.load(), 2);
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("inspector-tab-match"))->isChecked());
    EXPECT_TRUE(analyze->isEnabled());
}

}  // namespace
