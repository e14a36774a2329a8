// The Custom rename dialog shown offscreen over real settings and real
// files: pieces added by click and by drop, edited in their popup, previewed, and
// the map of new names handed to the caller.
#include "app/core/settings_store.h"
#include "app/naming/recipes/recipe_document.h"
#include "app/naming/recipes/recipe_files.h"
#include "app/naming/ui/recipes/custom_rename_dialog.h"
#include "app/naming/ui/recipes/recipe_drag.h"
#include "app/naming/ui/recipes/recipe_name_strip.h"
#include "app/naming/ui/recipes/recipe_piece_chips.h"
#include "app/naming/ui/recipes/recipe_piece_settings_popup.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Holds one dialog over a single chosen file, `photos/holiday.jpg` with id 1. Its content is one
// letter, so there is no picture data to read a date from.
class RecipeDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s), &clock);
        holiday = test::writeFile(dir.path(), u"photos/holiday.jpg"_s, "a");
    }

    // Returns once the first reading of the files is over, so a test starts with a filled preview.
    // Without `withApply` the apply action stays unset. A second call replaces the dialog of the
    // first.
    CustomRenameDialog* open(bool withApply = true) {
        CustomRenameDialog::Setup setup{settings.get(), &clock, &pool, {{1, holiday}}, {}, RecipeFileChoosers{}, {}};
        if (withApply) setup.apply = [this](const QMap<qint64, QString>& names) { applied = names; };
        // The choosers read the two paths when they are asked, so a test may change openPath and
        // savePath after the dialog is open.
        setup.choosers =
            RecipeFileChoosers{[this](QWidget*) { return openPath; }, [this](QWidget*) { return savePath; }};
        // The runner is picked here once. A test that wants its own must set filesRunner before it
        // calls open().
        setup.runInBackground = filesRunner ? filesRunner : background.runner();
        dialog = std::make_unique<CustomRenameDialog>(std::move(setup));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return summary() != u"Reading the files…"_s; }, 5000));
        return dialog.get();
    }

    // The shown widget of that name, once it is shown: replaced ones are
    // hidden until they are deleted, and new ones show on the next turn.
    template <class T = QWidget>
    T* named(const QString& name) const {
        // A widget already visible is returned without processing events, so a check straight
        // after a click sees what the click itself did. When nothing shows in time, the failure is
        // recorded and null is returned. Use findChild instead for a widget that is expected to be
        // hidden.
        T* shown = nullptr;
        const auto find = [&] {
            for (T* found : dialog->findChildren<T*>(name)) {
                if (found->isVisible()) shown = found;
            }
            return shown != nullptr;
        };
        EXPECT_TRUE(find() || QTest::qWaitFor(find, 5000)) << "no shown " << name.toStdString();
        return shown;
    }

    QString summary() const { return named<QLabel>(u"recipe-preview-summary"_s)->text(); }

    // A row's text can span several lines, and only the part before the first line break, the new
    // name, is returned.
    QString firstRow() const {
        const auto* list = named<QListView>(u"recipe-preview-list"_s);
        return list->model()->index(0, 0).data().toString().section(u'\n', 0, 0);
    }

    // The chips of the strip once it has been rebuilt with `count` of them and laid out.
    QList<RecipePlacedChip*> chipsOnceThere(int count) const {
        // Being visible is not enough: a chip must also be wider than 10 pixels, because the tests
        // click at points such as (6, 6) inside it. For a count of 0 the check of the chips holds
        // trivially, so the wait is just for an empty strip. If time runs out, the chips seen last
        // are returned after the recorded failure, so callers that index them rely on the count
        // having been reached.
        QList<RecipePlacedChip*> chips;
        const auto laidOut = [](const RecipePlacedChip* chip) { return chip->isVisible() && chip->width() > 10; };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                chips = dialog->nameStrip()->chips();
                return chips.size() == count && std::all_of(chips.begin(), chips.end(), laidOut);
            },
            5000));
        return chips;
    }

    // `zone` is an index into the strip's drop zones, where zone 0 lies before the first chip. The
    // ASSERT leaves only this helper, so after a refused drag no drop is sent but the calling test
    // goes on.
    void dropTile(const RecipePiece& piece, int zone) {
        RecipeDropZone* target = dialog->nameStrip()->zones().at(zone);
        // The events only point to this data, so it has to live until both have been sent.
        std::unique_ptr<QMimeData> data(recipeTileMimeData(piece));
        // The application hands a drop only to the target its drag entered.
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    QThreadPool pool;
    test::BackgroundThreads background;
    // Where the recipe files are read and written; the background threads when empty.
    BackgroundRunner filesRunner;
    std::unique_ptr<SettingsStore> settings;
    QString holiday;
    QString openPath;
    QString savePath;
    // Stays without a value until the apply action runs, which tells "never called" from "called
    // with an empty map".
    std::optional<QMap<qint64, QString>> applied;
    // Declared last and so destroyed first, while the settings, clock, pool and threads it was
    // given still exist.
    std::unique_ptr<CustomRenameDialog> dialog;
};

TEST_F(RecipeDialogTest, BuildsANameFromClickedAndDroppedPiecesAndHandsItOn) {
    open();
    // With no pieces left there is no usable name, so the only file counts as a problem and Rename
    // is disabled.
    QTest::mouseClick(named<QPushButton>(u"recipe-clear"_s), Qt::LeftButton);
    EXPECT_EQ(summary(), u"0 of 1 will be renamed. 1 need a fix before anything is renamed."_s);
    EXPECT_FALSE(named<QPushButton>(u"custom-rename-apply"_s)->isEnabled());

    QTest::mouseClick(named(u"recipe-tile-1"_s), Qt::LeftButton);  // Original name
    // Waits for the rebuilt strip, because the drop zones used next are looked up in it.
    chipsOnceThere(1);
    // Text or files dragged in from elsewhere are no pieces.
    QMimeData foreign;
    foreign.setText(u"holiday"_s);
    QDragEnterEvent outside(QPoint(4, 4), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog->nameStrip()->zones().at(0), &outside);
    EXPECT_FALSE(outside.isAccepted());

    // Dropped on zone 0, the text piece lands in front: it becomes chip 0 and the original name
    // moves to chip 1. The object names carry both the index and the kind, so they prove the
    // order.
    dropTile(RecipeTextPiece{}, 0);
    QList<RecipePlacedChip*> chips = chipsOnceThere(2);
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.at(0)->objectName(), u"recipe-chip-0-text"_s);
    EXPECT_EQ(chips.at(1)->objectName(), u"recipe-chip-1-name"_s);

    QTest::mouseClick(chips.at(0), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::keyClicks(named<QLineEdit>(u"recipe-editor-text"_s), u"Best "_s);
    // Neither piece writes the extension. "Best " and "holiday" are joined, and ".jpg" is kept at
    // the end.
    EXPECT_EQ(firstRow(), u"Best holiday.jpg"_s);
    auto* rename = named<QPushButton>(u"custom-rename-apply"_s);
    EXPECT_EQ(rename->text(), u"Rename 1 file"_s);
    ASSERT_TRUE(rename->isEnabled());

    QTest::mouseClick(rename, Qt::LeftButton);
    const QMap<qint64, QString> expected{{1, u"Best holiday.jpg"_s}};
    // Compares an optional with a map, so this also fails if the apply action was never called.
    EXPECT_EQ(applied, expected);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Applying also stores the recipe in the settings. It is read back as a document, which shows
    // that the trailing space of "Best " survives.
    const auto remembered =
        readRecipeDocument(settings->getString(QString::fromLatin1(kLastRecipeSettingsKey)).value());
    ASSERT_TRUE(remembered.has_value());
    EXPECT_EQ(remembered->pieces, (QList<RecipePiece>{RecipeTextPiece{u"Best "_s}, RecipeOriginalNamePiece{}}));
}

TEST_F(RecipeDialogTest, SummaryWarnsWhileRowsNeedAFixAndTheListStaysShort) {
    open();
    auto* summaryLabel = named<QLabel>(u"recipe-preview-summary"_s);
    // The colours come from the palette in use for this label, so the test holds whatever theme is
    // active.
    const AppPalette palette = paletteOf(summaryLabel);
    // findChild is used here because named() would wait for the widget to be shown and record a
    // failure.
    EXPECT_FALSE(dialog->findChild<QWidget*>(u"recipe-preview-reading"_s)->isVisible());
    EXPECT_LE(named<QListView>(u"recipe-preview-list"_s)->maximumHeight(), 260);
    QTest::mouseClick(named<QPushButton>(u"recipe-clear"_s), Qt::LeftButton);
    EXPECT_EQ(summaryLabel->palette().color(QPalette::WindowText), palette.warningTextColor());
    QTest::mouseClick(named(u"recipe-tile-1"_s), Qt::LeftButton);  // Original name
    // The label fetched above is checked again below, so this test relies on the dialog updating
    // that label rather than replacing it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !summary().contains(u"need a fix"_s); }, 5000));
    EXPECT_EQ(summaryLabel->palette().color(QPalette::WindowText), palette.textSecondaryColor());
}

TEST_F(RecipeDialogTest, WithoutAnApplyActionThereIsNoRenameButton) {
    open(false);
    // The button still exists but is hidden. isHidden() asks about the button itself, not about
    // whether its window is on screen.
    EXPECT_TRUE(dialog->findChild<QPushButton*>(u"custom-rename-apply"_s)->isHidden());
    // The default recipe dates the photo; it has no taken date of its own here.
    EXPECT_TRUE(firstRow().startsWith(u"Trip - "_s));
}

TEST_F(RecipeDialogTest, PlacedChipsMoveWithinTheName) {
    open();
    // The default recipe has five pieces. The outer move buttons are disabled at both ends, since
    // a piece there has no neighbour to change places with.
    QList<RecipePlacedChip*> chips = chipsOnceThere(5);
    EXPECT_FALSE(chips.first()->moveLeftButton()->isEnabled());
    EXPECT_TRUE(chips.first()->moveRightButton()->isEnabled());
    EXPECT_FALSE(chips.last()->moveRightButton()->isEnabled());

    QTest::mouseClick(chips.first()->moveRightButton(), Qt::LeftButton);
    // The strip is built again after a change, so the chips are fetched anew instead of using the
    // earlier pointers. "Trip" has moved from index 0 to index 1, and its description shows the
    // text in quotes.
    chips = chipsOnceThere(5);
    EXPECT_EQ(chips.at(1)->findChild<QLabel*>(u"recipe-chip-description"_s)->text(), u"\"Trip\""_s);

    // A single chip is first and last at once, so neither move button may be enabled. Removing it
    // must leave an empty strip.
    dialog->controller().loadRecipe({{}, {RecipeExtensionPiece{}}});
    chips = chipsOnceThere(1);
    EXPECT_FALSE(chips.first()->moveLeftButton()->isEnabled());
    EXPECT_FALSE(chips.first()->moveRightButton()->isEnabled());
    QTest::mouseClick(chips.first()->removeButton(), Qt::LeftButton);
    chipsOnceThere(0);
}

// The default recipe holds two equal " - " pieces; each chip edits its own.
TEST_F(RecipeDialogTest, EachChipOpensThePopupOfItsOwnPiece) {
    open();
    // Chips 1 and 3 hold equal text. The first popup is closed unchanged, then "!" is typed into
    // the second. If a chip looked up its piece by value, the edit would land on index 1, so both
    // indexes are checked below.
    QTest::mouseClick(chipsOnceThere(5).at(1), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::keyClick(named<QLineEdit>(u"recipe-editor-text"_s), Qt::Key_Escape);
    QTest::mouseClick(chipsOnceThere(5).at(3), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::keyClicks(named<QLineEdit>(u"recipe-editor-text"_s), u"!"_s);
    const QList<RecipePiece>& pieces = dialog->controller().state().recipe.pieces;
    EXPECT_EQ(pieces.at(1), RecipePiece(RecipeTextPiece{u" - "_s}));
    EXPECT_EQ(pieces.at(3), RecipePiece(RecipeTextPiece{u" - !"_s}));
}

// Edits in one opening add up and reach the recipe at once, so closing keeps
// them; Tab goes round the popup's fields, Escape leaves the dialog open and
// the keyboard goes back to the chip, built again meanwhile.
TEST_F(RecipeDialogTest, APlacedPieceChangesInAPopupBesideItsChipThatEscapeOrAClickOutsideCloses) {
    open();
    // Keyboard focus is only given to widgets of the active window, and the checks below depend on
    // it.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->controller().loadRecipe({{}, {RecipeCounterPiece{1, 1, 3}, RecipeOriginalNamePiece{}}});
    // Asks all popups, because ones already closed may still exist as hidden children. It answers
    // at once, whereas named() would wait and then fail when there is none.
    const auto popupShown = [this] {
        const QList<QWidget*> popups = dialog->findChildren<QWidget*>(u"recipe-piece-popup"_s);
        return std::any_of(popups.begin(), popups.end(), [](const QWidget* popup) { return popup->isVisible(); });
    };
    // Each round closes the popup in another way and sets other numbers. The second round must
    // therefore open with 7 and 3 from the first, not with the loaded 1 and 1.
    const struct {
        const char* close;
        int start;
        int step;
    } ways[] = {{"Escape", 7, 3}, {"a click outside", 12, 5}};
    // Follows what the recipe should hold: {1, 1, 3}, then {7, 3, 3}, then {12, 5, 3}. The number
    // of digits is never edited.
    RecipeCounterPiece shown{1, 1, 3};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.close);
        RecipePlacedChip* chip = chipsOnceThere(2).at(0);
        // Both rectangles are mapped to the dialog, since positions relative to different parents
        // could not be compared.
        const QRect chipRect(chip->mapTo(dialog.get(), QPoint(0, 0)), chip->size());
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_TRUE(popupShown());
        const auto* panel = named(u"recipe-piece-popup-panel"_s);
        const QRect panelRect(panel->mapTo(dialog.get(), QPoint(0, 0)), panel->size());
        EXPECT_EQ(panelRect.left(), chipRect.left());
        // The panel must start below the chip without touching its last pixel row. QRect::bottom()
        // is that last row, so with a chip ending at 99 the panel may start from 100 to 107.
        EXPECT_GT(panelRect.top(), chipRect.bottom());
        EXPECT_LE(panelRect.top(), chipRect.bottom() + 8);
        // Opened again, it starts from the piece the recipe holds now.
        auto* start = named<QSpinBox>(u"recipe-editor-start"_s);
        auto* step = named<QSpinBox>(u"recipe-editor-step"_s);
        EXPECT_EQ(start->value(), shown.start);
        EXPECT_EQ(step->value(), shown.step);
        ASSERT_TRUE(start->hasFocus());
        // Tab goes from start to step to digits and back to start. The key is sent to whichever
        // widget has the focus, so a wrong stop also shows in the steps after it.
        for (QWidget* next : {static_cast<QWidget*>(step), static_cast<QWidget*>(named(u"recipe-editor-digits"_s)),
                              static_cast<QWidget*>(start)}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(next->hasFocus()) << next->objectName().toStdString();
        }

        start->setValue(way.start);
        step->setValue(way.step);
        shown = {way.start, way.step, 3};
        // Checked before the popup is closed: the edit is already in the recipe and does not wait
        // for a confirmation.
        EXPECT_EQ(dialog->controller().state().recipe.pieces.at(0), RecipePiece(shown));
        // The popup holds the piece as last edited.
        const QList<RecipePieceSettingsPopup*> held = dialog->findChildren<RecipePieceSettingsPopup*>();
        const auto open = std::find_if(held.begin(), held.end(), [](const QWidget* each) { return each->isVisible(); });
        ASSERT_NE(open, held.end());
        EXPECT_EQ((*open)->piece(), RecipePiece(shown));
        if (QByteArray(way.close) == "Escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // The click goes to the popup's outer widget near its corner, not to the panel with
            // the fields.
            QTest::mouseClick(named(u"recipe-piece-popup"_s), Qt::LeftButton, {}, QPoint(4, 4));
        }
        EXPECT_FALSE(popupShown());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->controller().state().recipe.pieces.at(0), RecipePiece(shown));
        // The edits rebuilt the strip, so `chip` from the start of the round is no longer the one
        // to ask. The focus belongs on the new chip at the same index.
        RecipePlacedChip* rebuilt = chipsOnceThere(2).at(0);
        EXPECT_FALSE(rebuilt->property("selected").toBool());
        EXPECT_TRUE(rebuilt->hasFocus()) << "the keyboard did not go back to the chip";
    }
}

TEST_F(RecipeDialogTest, ClearedNumberBoxesAndTypedSeparatorsGiveTheirDefaults) {
    open();
    dialog->controller().loadRecipe(
        {{}, {RecipeCounterPiece{5, 3, 2}, RecipeVersionPiece{u"v"_s, 4}, RecipeNamePartPiece{u"x"_s, 2, false}}});
    // Emptied, a box gives its default at once and shows it once editing ends.
    const auto clear = [this](const QString& name, int shown) {
        auto* spin = named<QSpinBox>(name);
        QLineEdit* box = spin->findChild<QLineEdit*>();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(spin->value(), shown) << name.toStdString();
    };
    // Returns a copy read from the current state, so each check sees the latest edit and holds no
    // reference into a list that changes.
    const auto pieceAt = [this](int index) { return dialog->controller().state().recipe.pieces.at(index); };

    QTest::mouseClick(chipsOnceThere(3).at(0), Qt::LeftButton, {}, QPoint(6, 6));
    // The step falls back to 1 and the start to 0, while the digits keep their 2. So {5, 3, 2}
    // becomes {0, 1, 2}.
    clear(u"recipe-editor-step"_s, 1);
    clear(u"recipe-editor-start"_s, 0);
    EXPECT_EQ(pieceAt(0), RecipePiece(RecipeCounterPiece{0, 1, 2}));

    QTest::mouseClick(chipsOnceThere(3).at(1), Qt::LeftButton, {}, QPoint(6, 6));
    clear(u"recipe-editor-number"_s, 1);
    EXPECT_TRUE(dialog->isVisible()) << "Return in a field pressed a button of the dialog";
    EXPECT_EQ(pieceAt(1), RecipePiece(RecipeVersionPiece{u"v"_s, 1}));

    QTest::mouseClick(chipsOnceThere(3).at(2), Qt::LeftButton, {}, QPoint(6, 6));
    // "x" is not one of the listed separators, so the list has no selection and the text box
    // carries it.
    EXPECT_EQ(named<AppComboBox>(u"recipe-editor-split"_s)->currentIndex(), -1);
    auto* custom = named<QLineEdit>(u"recipe-editor-split-text"_s);
    EXPECT_EQ(custom->text(), u"x"_s);
    custom->selectAll();
    QTest::keyClick(custom, Qt::Key_Backspace);
    // Emptying the box leaves "x" in the piece, so the recipe is not given an empty separator.
    // Typing "+" then replaces it.
    EXPECT_EQ(pieceAt(2), RecipePiece(RecipeNamePartPiece{u"x"_s, 2, false}));
    QTest::keyClicks(custom, u"+"_s);
    EXPECT_EQ(pieceAt(2), RecipePiece(RecipeNamePartPiece{u"+"_s, 2, false}));
}

TEST_F(RecipeDialogTest, RecipesAreSavedAndOpenedAndARefusedFileChangesNothing) {
    open();
    savePath = dir.filePath(u"mine.json"_s);
    QTest::mouseClick(named<QPushButton>(u"recipe-save"_s), Qt::LeftButton);
    std::optional<RenameRecipe> saved;
    // Until the file is complete, reading it gives an error, and the loop simply tries again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto read = readRecipeFile(savePath);
            if (read) saved = *read;
            return saved.has_value();
        },
        5000));
    EXPECT_EQ(*saved, defaultRenameRecipe());
    // The button is disabled while a file is being worked on, and a click before it is enabled
    // again would do nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return named<QPushButton>(u"recipe-save"_s)->isEnabled(); }, 5000));
    NoticeHost* host = NoticeHost::of(dialog.get());
    // The folder does not exist, so writing fails and the dialog has to report it in a notice.
    savePath = dir.filePath(u"no such folder/mine.json"_s);
    QTest::mouseClick(named<QPushButton>(u"recipe-save"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->bars().isEmpty(); }, 5000));
    EXPECT_EQ(host->bars().last()->title(), u"The recipe was not saved"_s);

    const RenameRecipe other{u"Other"_s, {RecipeOriginalNamePiece{}, RecipeTextPiece{u" copy"_s}}};
    openPath = dir.filePath(u"other.json"_s);
    ASSERT_TRUE(writeRecipeFile(openPath, other, clock.now()).has_value());
    QTest::mouseClick(named<QPushButton>(u"recipe-open"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->controller().state().recipe == other; }, 5000));
    EXPECT_EQ(firstRow(), u"holiday copy.jpg"_s);

    // One byte above the size limit is enough for the file to be refused. The notice about the
    // failed save is still up, so this one makes two, and the recipe opened before stays in use.
    openPath = test::writeFile(dir.path(), u"big.json"_s, QByteArray(kMaxRecipeDocumentSize + 1, ' '));
    QTest::mouseClick(named<QPushButton>(u"recipe-open"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->bars().size() == 2; }, 5000));
    EXPECT_EQ(host->bars().last()->title(), u"The recipe could not be opened"_s);
    EXPECT_EQ(dialog->controller().state().recipe, other);
}

// Work handed to the background runner waits here until the test runs it, so
// a test sees the dialog while a recipe file is being read or written.
class HeldWork {
public:
    // The runner captures this object, which must therefore outlive every use of the runner.
    BackgroundRunner runner() {
        return [this](std::function<void(std::stop_token)> work) { held_.push_back(std::move(work)); };
    }
    void runAll() {
        // Runs the work in the order it came, on the calling thread. Each item leaves the list
        // before it runs, so work that hands over more work does not disturb the loop, and the new
        // items run in the same call.
        while (!held_.empty()) {
            auto work = std::move(held_.front());
            held_.erase(held_.begin());
            work(stop_.get_token());
        }
    }

private:
    std::vector<std::function<void(std::stop_token)>> held_;
    std::stop_source stop_;
};

TEST_F(RecipeDialogTest, WhileARecipeFileIsWorkedOnTheDialogSaysSoAndASaveOutlivesTheDialog) {
    HeldWork held;
    // Has to be set before open(), which passes the runner to the dialog.
    filesRunner = held.runner();
    // Looked up with findChild because the label is hidden while no file is being worked on, and
    // that state is checked as well.
    const auto fileStatus = [&] { return dialog->findChild<QLabel*>(u"recipe-file-status"_s); };
    const auto button = [&](const QString& name) { return dialog->findChild<QPushButton*>(name); };
    const auto idle = [&] {
        return button(u"recipe-open"_s)->isEnabled() && button(u"recipe-save"_s)->isEnabled() &&
               !fileStatus()->isVisible();
    };
    const RenameRecipe other{u"Other"_s, {RecipeOriginalNamePiece{}, RecipeTextPiece{u" copy"_s}}};
    openPath = dir.filePath(u"other.json"_s);
    ASSERT_TRUE(writeRecipeFile(openPath, other, clock.now()).has_value());
    open();
    ASSERT_TRUE(idle());

    struct Step {
        const char* button;
        QString shown;
    };
    // Saving comes first, while the default recipe is still loaded; opening then replaces it. That
    // is why mine.json must hold the default recipe below, while the dialog holds the opened one.
    for (const Step& step :
         {Step{"recipe-save", u"Saving the recipe…"_s}, Step{"recipe-open", u"Opening the recipe…"_s}}) {
        SCOPED_TRACE(step.button);
        savePath = dir.filePath(u"mine.json"_s);
        QTest::mouseClick(button(QString::fromLatin1(step.button)), Qt::LeftButton);
        EXPECT_TRUE(fileStatus()->isVisible());
        EXPECT_EQ(fileStatus()->text(), step.shown);
        EXPECT_FALSE(button(u"recipe-open"_s)->isEnabled());
        EXPECT_FALSE(button(u"recipe-save"_s)->isEnabled());
        // Up to here the work has only been queued, so the checks above see the dialog in the
        // middle of it.
        held.runAll();
        EXPECT_TRUE(QTest::qWaitFor(idle, 5000));
    }
    EXPECT_EQ(readRecipeFile(savePath), (Result<RenameRecipe>(defaultRenameRecipe())));
    EXPECT_EQ(dialog->controller().state().recipe, other);

    // The dialog closes before its save is written: the file is written all the same.
    savePath = dir.filePath(u"after closing.json"_s);
    QTest::mouseClick(button(u"recipe-save"_s), Qt::LeftButton);
    // The work is still queued when the dialog is destroyed, so it has to carry the path and
    // recipe itself. The file must hold the recipe that was loaded at the click.
    dialog.reset();
    held.runAll();
    EXPECT_EQ(readRecipeFile(savePath), (Result<RenameRecipe>(other)));

    // One that fails with nobody left to tell is logged.
    test::LogCapture log;
    // The dialog was destroyed above, so a new one is opened. It still uses the held runner,
    // because filesRunner has not changed.
    open();
    savePath = dir.filePath(u"no such folder/mine.json"_s);
    QTest::mouseClick(button(u"recipe-save"_s), Qt::LeftButton);
    dialog.reset();
    held.runAll();
    // With no dialog to show a notice, the log line has to name the file that was not saved.
    EXPECT_TRUE(log.contains(u"RecipeFileAccess: "_s + savePath + u" was not saved: "_s))
        << log.lines().join(u'\n').toStdString();
}

}  // namespace
}  // namespace vlx
