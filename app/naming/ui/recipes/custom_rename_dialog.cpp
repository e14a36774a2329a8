/*
 * Lets the user put a file name together from pieces and watch the resulting names before handing
 * them over. The controller holds the recipe and the preview rows; the dialog sends it each change
 * and draws its state again in redraw when stateChanged arrives. The dialog's own state is mainly
 * editing_, the index of the piece whose settings popup is open, and redraw brings the strip and
 * the popup in line with it. Since editing_ is a position and not a piece, handlers that
 * restructure the recipe clear it first. Opening and saving recipes goes through files_, whose
 * task gates the two file buttons.
 */
#include "app/naming/ui/recipes/custom_rename_dialog.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/naming/recipes/recipe_file_access.h"
#include "app/naming/ui/recipes/recipe_name_strip.h"
#include "app/naming/ui/recipes/recipe_piece_chips.h"
#include "app/naming/ui/recipes/recipe_piece_settings_popup.h"
#include "app/naming/ui/recipes/recipe_preview_list.h"
#include "app/ui_kit/anchored_flyout.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Date pieces have two icons: the camera for the date taken, the sync arrows for any other source.
// std::get relies on the kind `date` meaning that the piece holds a RecipeDatePiece; it throws
// otherwise. A version piece breaks out of the switch to the "info" icon.
QIcon tileIcon(const RecipePiece& piece) {
    switch (recipePieceKind(piece)) {
        case RecipePieceKind::text:
            return appIcon(QStringLiteral("book"));
        case RecipePieceKind::name:
            return appIcon(QStringLiteral("rename"));
        case RecipePieceKind::part:
            return appIcon(QStringLiteral("filter"));
        case RecipePieceKind::counter:
            return appIcon(QStringLiteral("folder-list"));
        case RecipePieceKind::date:
            return appIcon(std::get<RecipeDatePiece>(piece).source == RecipeDateSource::taken ? QStringLiteral("camera")
                                                                                              : QStringLiteral("sync"));
        case RecipePieceKind::ext:
            return appIcon(QStringLiteral("media"));
        case RecipePieceKind::version:
            break;
    }
    return appIcon(QStringLiteral("info"));
}

// Yields an empty string when no task runs; showFileTask hides the label in that case.
QString fileTaskText(RecipeFileTask task) {
    switch (task) {
        case RecipeFileTask::opening:
            return QStringLiteral("Opening the recipe…");
        case RecipeFileTask::saving:
            return QStringLiteral("Saving the recipe…");
        case RecipeFileTask::none:
            break;
    }
    return {};
}

QLabel* heading(const QString& text, QWidget* parent) {
    return toneLabel(text, 14, TextTone::Primary, 600, parent, false);
}

}  // namespace

// The choosers used when the setup brings none. Both calls block until the user answers and return
// an empty path on cancel, which openRecipe and saveRecipe take as "do nothing".
RecipeFileChoosers standardRecipeFileChoosers() {
    return {
        [](QWidget* parent) { return QFileDialog::getOpenFileName(parent, QStringLiteral("Open a rename recipe")); },
        [](QWidget* parent) {
            return QFileDialog::getSaveFileName(parent, QStringLiteral("Save this rename recipe"),
                                                QStringLiteral("rename-recipe.json"));
        }};
}

// The setup is moved into setup_ first, and the later initialisers read setup_ rather than the
// moved-from parameter. `settings` and `clock` are dereferenced here, so neither may be null. The
// controller, the file access and the preview model are children of the dialog and are destroyed
// with it.
CustomRenameDialog::CustomRenameDialog(Setup setup, QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      choosers_(setup_.choosers.value_or(standardRecipeFileChoosers())),
      controller_(new CustomRenameController(*setup_.settings, *setup_.clock, this)),
      files_(new RecipeFileAccess(setup_.runInBackground, this)) {
    setObjectName(QStringLiteral("custom-rename-dialog"));
    setWindowTitle(QStringLiteral("Custom rename"));
    setMaximumSize(920, 760);
    resize(920, 760);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    column->addWidget(toneLabel(QStringLiteral("Drag pieces into the name, or click one to add it at the end. Pieces "
                                               "join with nothing in between, so add a Text piece for spaces or "
                                               "dashes. Click a placed piece to change it."),
                                12, TextTone::Secondary, 400, content));
    column->addWidget(heading(QStringLiteral("Pieces"), content));
    column->addWidget(buildPalette());
    column->addWidget(buildNameHeader());
    // These handlers close the popup before they touch the recipe. With the popup open on piece 2,
    // a tile dropped in front of it would make index 2 mean a different piece, and the popup would
    // then edit the wrong one. The last handler is the opposite case: it opens the popup for the
    // clicked chip.
    strip_ = new RecipeNameStrip({[this](const RecipePiece& piece, int zone) {
                                      edit(std::nullopt);
                                      controller_->dropTile(piece, zone);
                                  },
                                  [this](int from, int zone) {
                                      edit(std::nullopt);
                                      controller_->dropPlacedPiece(from, zone);
                                  },
                                  [this](int from, int to) {
                                      edit(std::nullopt);
                                      controller_->movePiece(from, to);
                                  },
                                  [this](int index) {
                                      edit(std::nullopt);
                                      controller_->removePiece(index);
                                  },
                                  [this](int index) { edit(index); }},
                                 content);
    column->addWidget(strip_);
    column->addWidget(heading(QStringLiteral("Preview"), content));
    auto* summaryRow = new QHBoxLayout;
    readingRing_ = new ProgressRing(14, 2, content);
    readingRing_->setObjectName(QStringLiteral("recipe-preview-reading"));
    summary_ = plainLabel({}, content);
    summary_->setWordWrap(true);
    summary_->setObjectName(QStringLiteral("recipe-preview-summary"));
    new RestyleHook(summary_, [this] { styleSummary(); });
    summaryRow->addWidget(readingRing_);
    summaryRow->addWidget(summary_, 1);
    column->addLayout(summaryRow);
    preview_ = new RecipePreviewModel(this);
    previewList_ = new QListView(content);
    previewList_->setObjectName(QStringLiteral("recipe-preview-list"));
    previewList_->setModel(preview_);
    previewList_->setMinimumHeight(220);
    previewList_->setMaximumHeight(260);
    previewList_->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(previewList_, 1);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(20, 8, 20, 16);
    foot->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("custom-rename-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    foot->addWidget(cancel);
    renameButton_ = new PrimaryButton(QStringLiteral("Rename"), this);
    renameButton_->setObjectName(QStringLiteral("custom-rename-apply"));
    // Without an `apply` callback there is nobody to take the names, so the dialog serves for
    // composing and previewing only.
    renameButton_->setVisible(static_cast<bool>(setup_.apply));
    connect(renameButton_, &QPushButton::clicked, this, &CustomRenameDialog::handOverNewNames);
    foot->addWidget(renameButton_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content, this), 1);
    outer->addLayout(foot);

    // Both signals are connected before open() so that no change it causes is missed. The redraw
    // in between gives every control its starting state; it reaches into the strip, the preview,
    // the header and the Rename button, so it must stay below the code that creates them.
    connect(controller_, &CustomRenameController::stateChanged, this, &CustomRenameDialog::redraw);
    connect(files_, &RecipeFileAccess::taskChanged, this, &CustomRenameDialog::showFileTask);
    redraw();
    controller_->open(setup_.files, setup_.pool);
}

QWidget* CustomRenameDialog::buildPalette() {
    auto* palette = new QWidget;
    palette->setObjectName(QStringLiteral("recipe-palette"));
    auto* row = new WrappingRowLayout(palette);
    row->setContentsMargins(0, 0, 0, 0);
    const QList<RecipePaletteTile> tiles = recipePaletteTiles();
    for (int index = 0; index < tiles.size(); ++index) {
        // Copied out of the list, because the click handler outlives this local list of tiles.
        const RecipePiece piece = tiles.at(index).piece;
        auto* tile = new RecipePaletteChip(tiles.at(index), tileIcon(piece), [this, piece] {
            edit(std::nullopt);
            controller_->addPiece(piece);
        });
        tile->setObjectName(QStringLiteral("recipe-tile-%1").arg(index));
        row->addWidget(tile);
    }
    return palette;
}

// Creates the controls that showFileTask later switches. The ring and the status text start
// hidden, as no file task runs yet.
QWidget* CustomRenameDialog::buildNameHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 6, 0, 0);
    row->addWidget(heading(QStringLiteral("Name"), header));
    row->addStretch(1);
    fileRing_ = new ProgressRing(14, 2, header);
    fileRing_->setVisible(false);
    fileStatus_ = toneLabel({}, 12, TextTone::Secondary, 400, header, false);
    fileStatus_->setObjectName(QStringLiteral("recipe-file-status"));
    fileStatus_->setVisible(false);
    row->addWidget(fileRing_);
    row->addWidget(fileStatus_);
    open_ = secondaryButton(QStringLiteral("Open recipe…"), header);
    open_->setObjectName(QStringLiteral("recipe-open"));
    connect(open_, &QPushButton::clicked, this, &CustomRenameDialog::openRecipe);
    save_ = secondaryButton(QStringLiteral("Save recipe…"), header);
    save_->setObjectName(QStringLiteral("recipe-save"));
    connect(save_, &QPushButton::clicked, this, &CustomRenameDialog::saveRecipe);
    clear_ = secondaryButton(QStringLiteral("Clear"), header);
    clear_->setObjectName(QStringLiteral("recipe-clear"));
    connect(clear_, &QPushButton::clicked, this, [this] {
        edit(std::nullopt);
        controller_->clearPieces();
    });
    row->addWidget(open_);
    row->addWidget(save_);
    row->addWidget(clear_);
    return header;
}

// Brings the whole dialog in line with the controller's state; it is safe to repeat because it
// changes no piece. The order counts: editing_ is checked against the recipe first, then the strip
// builds its chips, and only then can showPopup look up the chip to stand beside.
void CustomRenameDialog::redraw() {
    const CustomRenameState& state = controller_->state();
    const bool hasPieces = !state.recipe.pieces.isEmpty();
    showFileTask();
    clear_->setEnabled(hasPieces);
    // A recipe that shrank may no longer have the edited piece: with editing_ at 2 and two pieces
    // left, 2 >= 2 drops it. Otherwise pieces.at() in showPopup would run past the end.
    if (editing_ && *editing_ >= state.recipe.pieces.size()) editing_.reset();
    strip_->showPieces(state.recipe.pieces, editing_);
    showPopup();
    // The ring turns for as long as the state has no file facts.
    readingRing_->setVisible(!state.facts.has_value());
    summary_->setText(customRenameSummary(*controller_));
    styleSummary();
    preview_->setRows(state.rows);
    renameButton_->setText(customRenameButtonText(controller_->renamableCount()));
    renameButton_->setEnabled(controller_->canRename());
}

// Sets font and colour from the label's current palette, so it has to run again after a restyle as
// well as after each state change. Blocked rows count only once the facts are there; until then
// the line keeps its secondary colour.
void CustomRenameDialog::styleSummary() {
    const AppPalette palette = paletteOf(summary_);
    summary_->setFont(fontOfSize(12));
    // Rows that need a fix hold the whole rename back, so the line warns.
    const bool blocked = controller_->state().facts.has_value() && controller_->blockedCount() > 0;
    setTextColour(summary_, blocked ? palette.warningTextColor() : palette.textSecondaryColor());
}

// Leaves the popup matching editing_, in one of three ways. If it already shows the same index and
// an equal piece, it is only moved to the new chip. If nothing is edited, it is closed. Otherwise
// the old one is closed and a new one opens. Comparing the piece as well as the index matters when
// the recipe changes from elsewhere: index 1 may still exist but hold something else, and the
// fields would then show outdated values.
void CustomRenameDialog::showPopup() {
    const QList<RecipePiece>& pieces = controller_->state().recipe.pieces;
    const QList<RecipePlacedChip*> chips = strip_->chips();
    // The popup that made the change stays, so typing keeps its place; it
    // stands beside the chip built again for it.
    if (popup_ && editing_ == popupIndex_ &&
        qobject_cast<RecipePieceSettingsPopup*>(popup_->content())->piece() == pieces.at(*editing_)) {
        popup_->setAnchor(chips.at(*editing_));
        return;
    }
    closePopup();
    popupIndex_ = editing_;
    if (!editing_) return;
    const int index = *editing_;
    // The chip was created in this same redraw and may not be laid out yet, so the popup is also
    // given editingChip_, the place edit() noted from the chip that was clicked.
    popup_ = new AnchoredFlyout(chips.at(index), {.name = QStringLiteral("recipe-piece-popup"),
                                                  .panelName = QStringLiteral("recipe-piece-popup-panel"),
                                                  .margins = QMargins(14, 12, 14, 12),
                                                  .strongBorder = true,
                                                  .focusFirstField = true,
                                                  .minimumWidth = 300,
                                                  .anchorAt = editingChip_});
    // The captured index stays right while the popup is open, because handlers that add, move or
    // remove pieces close it first. A change made in the popup comes back through redraw, where
    // the equal piece lets showPopup keep it.
    popup_->setContent(new RecipePieceSettingsPopup(
        pieces.at(index), [this, index](const RecipePiece& piece) { controller_->replacePiece(index, piece); }));
    // Runs when the popup closes by itself, not through closePopup. popup_ is cleared before
    // edit(), since the redraw inside would otherwise find it set and dismiss a flyout that is
    // already closing.
    connect(popup_, &AnchoredFlyout::closed, this, [this, index] {
        AnchoredFlyout* closing = popup_;
        popup_ = nullptr;
        edit(std::nullopt);
        // The strip was built again: the keyboard goes back to the chip as it is now.
        const QList<RecipePlacedChip*> rebuilt = strip_->chips();
        // The piece may be gone by now, so the index is checked before it is used.
        if (index < rebuilt.size()) closing->setAnchor(rebuilt.at(index));
    });
}

// Disconnecting comes before dismissing. If the closed handler ran here, it would call
// edit(std::nullopt) and wipe the index showPopup is about to open: a click on chip 3 while chip 1
// is being edited would close the old popup and open none.
void CustomRenameDialog::closePopup() {
    if (!popup_) return;
    popup_->disconnect(this);
    popup_->dismiss();
    popup_ = nullptr;
}

// Selects the piece to edit, or none, and always redraws. The chip's rectangle is stored in dialog
// coordinates. With no index the old rectangle stays, which does no harm because it is read only
// when a popup opens. An index past the end is dropped by redraw.
void CustomRenameDialog::edit(std::optional<int> index) {
    // The strip is rebuilt below; the clicked chip still shows where it is.
    const QList<RecipePlacedChip*> chips = strip_->chips();
    if (index && *index < chips.size()) {
        const RecipePlacedChip* chip = chips.at(*index);
        editingChip_ = QRect(chip->mapTo(this, QPoint(0, 0)), chip->size());
    }
    editing_ = index;
    redraw();
}

void CustomRenameDialog::openRecipe() {
    const QString path = choosers_.openPath(this);
    if (path.isEmpty()) return;
    // The answer arrives in the callback. On failure the recipe on screen is left as it was and
    // the error is shown as the notice's text.
    files_->open(path, [this](const Result<RenameRecipe>& read) {
        if (!read) {
            TextNoticeOptions options;
            options.next = read.error();
            showTextNotice(this, QStringLiteral("The recipe could not be opened"), options);
            return;
        }
        // The index belongs to the old recipe; kept, it would open the popup on whatever piece the
        // loaded one has at that position.
        editing_.reset();
        controller_->loadRecipe(*read);
    });
}

// The recipe and the time are read after the chooser returns. Success brings no notice: the status
// text simply goes away. A failed write shows the error along with advice on what to do next.
void CustomRenameDialog::saveRecipe() {
    const QString path = choosers_.savePath(this);
    if (path.isEmpty()) return;
    files_->save(path, controller_->state().recipe, setup_.clock->now(), [this](const Result<void>& written) {
        if (written) return;
        TextNoticeOptions options;
        options.error = written.error();
        options.next = QStringLiteral("Pick a folder you can write to and try again.");
        showTextNotice(this, QStringLiteral("The recipe was not saved"), options);
    });
}

// Called for task changes and from redraw, because Save depends on both: it needs an idle file
// access and at least one piece. With an empty recipe and no task, Open is enabled and Save is
// not; during a task both are disabled, so a second one cannot be started from these buttons.
void CustomRenameDialog::showFileTask() {
    const RecipeFileTask task = files_->task();
    const bool idle = task == RecipeFileTask::none;
    open_->setEnabled(idle);
    save_->setEnabled(idle && !controller_->state().recipe.pieces.isEmpty());
    fileRing_->setVisible(!idle);
    fileStatus_->setVisible(!idle);
    fileStatus_->setText(fileTaskText(task));
}

// Swallows Enter, which QDialog would otherwise turn into a click on its default button, so
// confirming a typed value cannot start the rename or cancel the dialog. Other keys, Escape among
// them, keep their usual QDialog behaviour.
void CustomRenameDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Checks again what the button's state already shows, so a call at the wrong moment does nothing.
// The names are fetched from the controller and passed to `apply` before accept(), so the callback
// runs while the dialog is still open.
void CustomRenameDialog::handOverNewNames() {
    if (!controller_->canRename() || !setup_.apply) return;
    const QMap<qint64, QString> newNames = controller_->finishCustomRename();
    setup_.apply(newNames);
    accept();
}

}  // namespace vlx
