/*
 * Runs the dialog that turns a layout and a destination into a plan of moves. Each change of
 * choice goes through recompute, which numbers the request and hands it to planWithDiskFacts; the
 * answer waits in pendingPlan_ until the stored choices are there too. showPlanWhenReady then
 * joins both into plan_, and redraw derives the widgets' state from the members. While checking_
 * is set, an earlier plan may still be listed but cannot be confirmed. Ignoring a file stores that
 * choice first and plans again afterwards.
 */
#include "app/yard/ui/organise/organise_dialog.h"

#include "app/core/guarded_continuation.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/yard/organise/organise_choices_store.h"
#include "app/yard/organise/organise_disk_facts.h"
#include "app/yard/ui/organise/organise_plan_list_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {

namespace {

std::optional<QString> systemFolderPicker(QWidget* parent, const QString& title, const QString& start) {
    // Qt returns an empty string when the user cancels. It has to become nullopt here, because
    // chooseFolder takes an empty text to mean that the picker could not open.
    const QString answer = QFileDialog::getExistingDirectory(parent, title, start);
    if (answer.isEmpty()) return std::nullopt;
    return answer;
}

// Warning text is made for the warning background: on the dialog's own
// background it is hard to read in the dark theme.
void setWarningTone(QLabel* label) {
    const AppPalette palette = paletteOf(label);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 2px 6px; }")
                             .arg(cssColor(palette.warningTextColor()), cssColor(palette.warningBackgroundColor())));
}

}  // namespace

// Members are initialised in the order the header declares them, and this list relies on it:
// facts_ and kind_ read items_, since setup.items has already been moved from, and layout_ reads
// facts_. An empty selection falls back to the Episode kind. The store is kept by reference, so it
// must outlive the dialog.
OrganiseDialog::OrganiseDialog(OrganiseDialogSetup setup, QWidget* parent)
    : QDialog(parent),
      items_(std::move(setup.items)),
      roots_(std::move(setup.roots)),
      store_(setup.choices),
      pickFolder_(setup.pickFolder ? std::move(setup.pickFolder) : OrganiseFolderPicker(systemFolderPicker)),
      facts_(organiseSelectionFacts(items_)),
      kind_(items_.isEmpty() ? OrganiseKind::Episode : items_.first().kind),
      layout_(facts_.hasEpisodes ? OrganiseLayout::ShowSeason : OrganiseLayout::Flat),
      listings_(std::make_shared<OrganiseFolderListings>()) {
    setObjectName(QStringLiteral("organize-dialog"));
    setWindowTitle(QStringLiteral("Organize ") + organiseFileCountText(items_.size()));
    const qreal scale = scaleFactorOf(parent);
    setMaximumWidth(static_cast<int>(760 * scale));
    // Room for the layouts and several plan rows at once; Qt keeps it within the screen.
    resize(static_cast<int>(760 * scale), static_cast<int>(640 * scale));
    // Starts on the folders the files already live in when the starting layout has some. This
    // needs items_, roots_ and layout_ to be set.
    whereItLives_ = !candidates().isEmpty();
    buildChoices();
    // Must follow buildChoices, because redraw writes to the widgets made there.
    redraw();
    // The choices load while the first plan is computed, and either may finish first. Both
    // continuations call showPlanWhenReady, which does nothing until the second one has arrived.
    continueOnThreadOf(this, store_.loadInBackground(), [this](const OrganiseChoices& choices) {
        choices_ = choices;
        showPlanWhenReady();
    });
    recompute();
}

OrganiseDialog::~OrganiseDialog() = default;

// Builds the widgets once. Labels whose text depends on the choices start empty, and redraw fills,
// shows or hides them later.
void OrganiseDialog::buildChoices() {
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    layout->addWidget(toneLabel(QStringLiteral("Files move into folders by the layout you pick. Names do not change, "
                                               "subtitles and artwork travel with each file, and every move shows in "
                                               "Track Record so Undo puts it back."),
                                13, TextTone::Secondary, 400, content));
    layout->addWidget(toneLabel(QStringLiteral("Layout"), 14, TextTone::Primary, 600, content));
    auto* tileBox = new QWidget(content);
    auto* tileRow = new WrappingRowLayout(tileBox);
    tiles_ = new QButtonGroup(this);
    // Inside this loop the name layout means the enum value and hides the box layout of the same
    // name, so the tiles go into tileRow and not into the outer column.
    for (const OrganiseLayout layout : kOrganiseLayouts) {
        auto* tile = new QWidget(tileBox);
        tile->setFixedWidth(static_cast<int>(170 * scaleFactorOf(this)));
        auto* tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(4, 4, 4, 4);
        auto* choice = new QRadioButton(literalAmpersands(organiseLayoutLabel(layout)), tile);
        choice->setObjectName(QStringLiteral("organize-layout-") + organiseLayoutName(layout));
        const std::optional<QString> unavailable = layoutUnavailableReason(layout, facts_);
        // A layout this selection cannot take is greyed out with its reason in the same muted words.
        auto* under = toneLabel(unavailable.value_or(organiseLayoutPattern(layout)), 11, TextTone::Muted, 400, tile);
        choice->setEnabled(!unavailable);
        choice->setChecked(layout == layout_);
        tileLayout->addWidget(choice);
        tileLayout->addWidget(under);
        // The button's id is the enum value itself, which the click handler below casts back.
        tiles_->addButton(choice, static_cast<int>(layout));
        tileRow->addWidget(tile);
        tileRow->setAlignment(tile, Qt::AlignTop);
    }
    // idClicked comes only from a user's click, so checking the starting layout in code does not
    // set off a plan.
    connect(tiles_, &QButtonGroup::idClicked, this, [this](int id) { pickLayout(static_cast<OrganiseLayout>(id)); });
    layout->addWidget(tileBox);

    genreNote_ = toneLabel({}, 12, TextTone::Secondary, 400, content);
    genreNote_->setObjectName(QStringLiteral("organize-genre-note"));
    filmFolderNote_ = toneLabel({}, 12, TextTone::Secondary, 400, content);
    filmFolderNote_->setObjectName(QStringLiteral("organize-no-film-folder-note"));
    layout->addWidget(genreNote_);
    layout->addWidget(filmFolderNote_);

    layout->addWidget(toneLabel(QStringLiteral("Destination folder"), 14, TextTone::Primary, 600, content));
    auto* destinationRow = new QHBoxLayout;
    destination_ = new QComboBox(content);
    destination_->setObjectName(QStringLiteral("organize-destination"));
    auto* choose = secondaryButton(QStringLiteral("Choose a folder…"), content);
    choose->setObjectName(QStringLiteral("organize-choose-folder"));
    destinationRow->addWidget(destination_, 1);
    destinationRow->addWidget(choose);
    layout->addLayout(destinationRow);
    // activated fires on the user's choice, even when the same entry is picked again, and not when
    // the box is refilled in code. The entry's data is a folder path, or empty for the place where
    // the files already live.
    connect(destination_, &QComboBox::activated, this,
            [this](int index) { pickDestination(destination_->itemData(index).toString()); });
    connect(choose, &QPushButton::clicked, this, [this] { chooseFolder(); });
    destinationNote_ = toneLabel({}, 12, TextTone::Secondary, 400, content);
    destinationNote_->setObjectName(QStringLiteral("organize-destination-note"));
    destinationErrorLabel_ = toneLabel({}, 12, TextTone::Secondary, 400, content);
    destinationErrorLabel_->setObjectName(QStringLiteral("organize-destination-error"));
    setWarningTone(destinationErrorLabel_);
    layout->addWidget(destinationNote_);
    layout->addWidget(destinationErrorLabel_);

    checkingRow_ = new QWidget(content);
    auto* checkingLayout = new QHBoxLayout(checkingRow_);
    checkingLayout->setContentsMargins(0, 0, 0, 0);
    checkingLayout->addWidget(new ProgressRing(16, 2, checkingRow_));
    checkingText_ =
        toneLabel(QStringLiteral("Checking the destination folders for %1…").arg(organiseFileCountText(items_.size())),
                  12, TextTone::Secondary, 400, checkingRow_);
    checkingLayout->addWidget(checkingText_, 1);
    layout->addWidget(checkingRow_);
    status_ = toneLabel({}, 13, TextTone::Primary, 400, content);
    status_->setObjectName(QStringLiteral("organize-status"));
    nothingReason_ = toneLabel({}, 12, TextTone::Secondary, 400, content);
    nothingReason_->setObjectName(QStringLiteral("organize-nothing-reason"));
    setWarningTone(nothingReason_);
    layout->addWidget(status_);
    layout->addWidget(nothingReason_);

    list_ = new OrganisePlanListView([this](const QString& folder) { return roots_.displayPathInRoot(folder); },
                                     [this](const OrganisePlanRow& row, bool ignore) { toggleIgnore(row, ignore); },
                                     content);
    layout->addWidget(list_);
    layout->addStretch(1);

    // The buttons go into the outer layout and not into the scrolled content, so they stay in view
    // however long the plan is.
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancel_ = secondaryButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("organize-cancel"));
    apply_ = new PrimaryButton(QString(), this);
    apply_->setObjectName(QStringLiteral("organize-apply"));
    actions->addWidget(cancel_);
    actions->addWidget(apply_);
    outer->addLayout(actions);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, [this] {
        // Repeats the condition under which redraw enables the button, so the dialog is never
        // accepted from here without a finished plan that moves something.
        if (checking_ || !plan_ || plan_->moveCount() == 0) return;
        accept();
    });
    // Closing drops any computation still running.
    connect(this, &QDialog::finished, this, [this] { ++generation_; });
}

// Looks the folders up once for each layout and keeps the answer, an empty one too. That holds
// because items_ and roots_ do not change after construction.
QStringList OrganiseDialog::candidates() {
    const int key = static_cast<int>(layout_);
    auto found = candidatesByLayout_.find(key);
    if (found == candidatesByLayout_.end())
        found = candidatesByLayout_.insert(key, existingBaseFolders(items_, layout_, roots_));
    return *found;
}

QString OrganiseDialog::currentDestination() {
    const QStringList folders = candidates();
    // whereItLives_ can stay true under a layout that has no such folders. The chosen folder or
    // the default root then stands in, and the flag is left alone, so going back to the earlier
    // layout brings its own folders back.
    if (whereItLives_ && !folders.isEmpty()) return folders.first();
    return chosenFolder_.value_or(roots_.defaultRootPath());
}

void OrganiseDialog::recompute() {
    // The continuation keeps its own number and compares it on return. If two quick picks start
    // runs 4 and 5, the answer to 4 finds generation_ at 5 and is dropped, whichever ends first.
    const quint64 generation = ++generation_;
    checking_ = true;
    // Without this, choices that finish loading now would show a plan made for the previous
    // selection. plan_ is kept on purpose, so the list does not go blank while the new plan is
    // worked out.
    pendingPlan_.reset();
    redraw();
    const QString destination = currentDestination();
    OrganisePlanRequest request{items_,      layout_,        roots_.rootForPath(destination),
                                destination, roots_.paths(), whereItLives_};
    continueOnThreadOf(this, planWithDiskFacts(request, listings_), [this, generation](const OrganisePlan& plan) {
        if (generation != generation_) return;
        pendingPlan_ = plan;
        showPlanWhenReady();
    });
}

void OrganiseDialog::showPlanWhenReady() {
    // After the first load choices_ stays set, so from then on only the plan is waited for.
    if (!choices_ || !pendingPlan_) return;
    // The ignored files are marked only here, so a plan that was ready before the choices still
    // gets them.
    plan_ = applyIgnoredChoices(*pendingPlan_, *choices_);
    pendingPlan_.reset();
    checking_ = false;
    // The widgets are brought up to date before the signal, so a receiver that opens the dialog on
    // planShown opens it with the plan already drawn.
    redraw();
    Q_EMIT planShown();
}

void OrganiseDialog::redrawDestinations() {
    // Clearing and refilling the box moves its current index several times; the blocker keeps
    // those changes from reaching listeners.
    const QSignalBlocker blocker(destination_);
    destination_->clear();
    const QStringList folders = candidates();
    if (!folders.isEmpty()) destination_->addItem(whereItLivesLabel(folders), QString());
    for (const QString& root : roots_.paths()) destination_->addItem(root, root);
    // A chosen folder that is itself a library root is already in the list and would otherwise
    // appear twice.
    if (chosenFolder_ && !roots_.paths().contains(*chosenFolder_))
        destination_->addItem(*chosenFolder_, *chosenFolder_);
    const QString selected =
        whereItLives_ && !folders.isEmpty() ? QString() : chosenFolder_.value_or(roots_.defaultRootPath());
    // findData gives -1 when nothing matches, and max turns that into the first entry.
    destination_->setCurrentIndex(std::max(0, destination_->findData(selected)));
    destinationNote_->setText(
        organiseDestinationNote(whereItLives_ && !folders.isEmpty(), chosenFolder_.value_or(roots_.defaultRootPath())));
    destinationErrorLabel_->setText(destinationError_.value_or(QString()));
    destinationErrorLabel_->setVisible(destinationError_.has_value());
}

void OrganiseDialog::redraw() {
    const std::optional<QString> genre = organiseGenreNote(layout_, facts_);
    genreNote_->setText(genre.value_or(QString()));
    genreNote_->setVisible(genre.has_value());
    const std::optional<QString> filmFolder = organiseFilmFolderNote(layout_, facts_);
    filmFolderNote_->setText(filmFolder.value_or(QString()));
    filmFolderNote_->setVisible(filmFolder.has_value());
    redrawDestinations();

    checkingRow_->setVisible(checking_);
    const bool showPlan = !checking_ && plan_.has_value();
    status_->setVisible(showPlan);
    // Shown only when the plan has rows but none of them moves. showPlan comes first because it
    // guarantees that plan_ holds a value.
    nothingReason_->setVisible(showPlan && plan_->moveCount() == 0 && !plan_->rows.isEmpty());
    if (showPlan) {
        status_->setText(organiseStatusLine(*plan_));
        nothingReason_->setText(nothingToMoveReason(*plan_));
    }
    // Depends on plan_ alone, not on checking_: during a new check the previous rows stay visible,
    // and setPlan is skipped until the new plan is in.
    list_->setVisible(plan_.has_value());
    if (showPlan) list_->setPlan(*plan_);
    // Null until the first plan has been shown, so the text helpers below are called with null
    // while the first check runs.
    const OrganisePlan* shown = plan_ ? &*plan_ : nullptr;
    apply_->setText(organiseApplyText(checking_, shown));
    apply_->setToolTip(organiseApplyTooltip(checking_, shown));
    apply_->setEnabled(!checking_ && shown != nullptr && shown->moveCount() > 0);
}

void OrganiseDialog::pickLayout(OrganiseLayout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    recompute();
}

void OrganiseDialog::pickDestination(const QString& value) {
    // An empty value selects the place where the files live. chosenFolder_ is not cleared then, so
    // a folder picked earlier stays in the list and remains the fallback in currentDestination.
    whereItLives_ = value.isEmpty();
    if (!value.isEmpty()) chosenFolder_ = value;
    destinationError_.reset();
    recompute();
}

void OrganiseDialog::chooseFolder() {
    const std::optional<QString> answer =
        pickFolder_(this, QStringLiteral("Choose where the files go"), currentDestination());
    if (!answer) return;
    if (answer->isEmpty()) {
        destinationError_ =
            QStringLiteral("The folder picker could not open. Pick a library folder from the list instead.");
        // A refused answer leaves the destination as it was, so the plan on screen still holds and
        // only the destination part is redrawn.
        redrawDestinations();
        return;
    }
    if (!roots_.holds(*answer)) {
        destinationError_ = organiseOutsideLibraryError(*answer, kind_);
        redrawDestinations();
        return;
    }
    // Stored in the form organisePathKey gives, which is what redrawDestinations compares with the
    // root paths and looks up in the box.
    chosenFolder_ = organisePathKey(*answer);
    whereItLives_ = false;
    destinationError_.reset();
    recompute();
}

void OrganiseDialog::toggleIgnore(const OrganisePlanRow& row, bool ignore) {
    // A choice is stored by file path, so a row without one has nothing to store.
    if (row.item.path.isEmpty()) return;
    // The plan on screen no longer holds until the change is stored and planned again.
    ++generation_;
    // Disables the apply button through redraw until the change is stored and a new plan has
    // arrived.
    checking_ = true;
    pendingPlan_.reset();
    redraw();
    continueOnThreadOf(this, store_.ignoreFilesInBackground({row.item.path}, ignore),
                       [this](const OrganiseChoices& choices) {
                           choices_ = choices;
                           // If the dialog was closed while the choice was being stored, no new
                           // plan is started.
                           if (isVisible()) recompute();
                       });
}

}  // namespace vlx
