/*
 * Warns about the folders a storage check found a problem with, and hides the warning when there
 * are none. The controller's state is the single source: its stateChanged signal runs rebuild(),
 * which drops the old rows, makes a StorageIssueRow for each problem and then refreshes the title,
 * the text and the check button. Clicks travel the other way, through the callbacks in
 * StorageBannerActions or straight to the controller. New rows must be in place before restyle()
 * runs, because it finds their labels by object name.
 */
#include "app/catalog/ui/storage/storage_health_banner.h"

#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/storage/storage_health_controller.h"
#include "app/catalog/storage/storage_problem_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

// Returns a callable that fits confirmEmpty; nothing opens until it is called. The dialog lives on
// the stack and exec() blocks until it is answered. Cancel, Escape and closing the window all give
// false, so only the accept button, or Enter while it is the default, counts as a yes.
std::function<bool(QWidget*, const FolderCheckResult&)> StorageBannerActions::standardEmptyFolderQuestion() {
    return [](QWidget* parent, const FolderCheckResult& result) {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("storage-empty-folder-dialog"));
        dialog.setWindowTitle(QStringLiteral("Is this folder meant to be empty?"));
        auto* layout = new QVBoxLayout(&dialog);
        QLabel* text = plainLabel(emptyFolderQuestionText(result));
        text->setWordWrap(true);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox;
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        QPushButton* accept =
            buttons->addButton(QStringLiteral("It's meant to be empty"), QDialogButtonBox::AcceptRole);
        accept->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        return dialog.exec() == QDialog::Accepted;
    };
}

// The result is only read here: the labels and the copy button take their own strings from it, so
// the caller's object may go away afterwards.
StorageIssueRow::StorageIssueRow(const FolderCheckResult& result, std::function<void()> onMeantEmpty, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("storage-issue-row"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* path = new ElidedLabel(result.path, 2);
    path->setObjectName(QStringLiteral("storage-issue-path"));
    path->setFont(fontOfSize(13, QFont::DemiBold));
    QLabel* advice = plainLabel(result.labels + QStringLiteral(" · ") + storageProblemAdvice(result));
    advice->setObjectName(QStringLiteral("storage-issue-advice"));
    advice->setWordWrap(true);
    texts->addWidget(path);
    texts->addWidget(advice);
    line->addLayout(texts, 1);
    if (result.problem == FolderProblem::emptyButIndexed) {
        QPushButton* meantEmpty = secondaryButton(QStringLiteral("It's meant to be empty"));
        meantEmpty->setObjectName(QStringLiteral("storage-issue-meant-empty"));
        // Has to come before the next statement, which moves onMeantEmpty into the click handler.
        // Tested after the move, the callback could look empty and the button would be shown as
        // unavailable.
        OfferedAction::backedBy(onMeantEmpty).applyTo(*meantEmpty, QString());
        connect(meantEmpty, &QPushButton::clicked, this, [onMeantEmpty = std::move(onMeantEmpty)] { onMeantEmpty(); });
        line->addWidget(meantEmpty, 0, Qt::AlignVCenter);
    }
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("storage-issue-copy"));
    copy->setToolTip(QStringLiteral("Copy details"));
    copy->setIcon(glyphIcon(Glyph::Copy, palette().color(QPalette::WindowText), 16));
    // The details are written out once, when the row is made, so the copied text belongs to the
    // same check result as the advice beside it.
    connect(copy, &QToolButton::clicked, this, [this, details = storageDetailsText(result)] {
        copyToClipboardWithNotice(this, details, QStringLiteral("details"));
    });
    line->addWidget(copy, 0, Qt::AlignVCenter);
}

// The controller is kept by reference and read again on each rebuild, so it has to outlive the
// banner. The closing rebuild() fills the panel from the present state, since signals sent before
// the connection was made are not delivered.
StorageHealthBanner::StorageHealthBanner(StorageHealthController& controller, StorageBannerActions actions,
                                         QWidget* parent)
    : PaintedPanel(parent),
      controller_(controller),
      actions_(std::move(actions)),
      title_(plainLabel(QString())),
      text_(plainLabel(QString())),
      rows_(new QVBoxLayout),
      checkAgain_(secondaryButton(QStringLiteral("Check again"))),
      manage_(secondaryButton(QStringLiteral("Manage folders"))) {
    setObjectName(QStringLiteral("storage-health-banner"));
    setRadius(6);
    title_->setObjectName(QStringLiteral("storage-banner-title"));
    text_->setObjectName(QStringLiteral("storage-banner-text"));
    checkAgain_->setObjectName(QStringLiteral("storage-check-again"));
    manage_->setObjectName(QStringLiteral("storage-manage-folders"));
    text_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    column->addWidget(title_);
    column->addWidget(text_);
    column->addLayout(rows_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(checkAgain_);
    buttons->addWidget(manage_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(checkAgain_, &QPushButton::clicked, &controller_, &StorageHealthController::runStorageCheckNow);
    connect(manage_, &QPushButton::clicked, this, [this] {
        // Labels are collected at click time from the state as it is then; folders without a
        // problem have no say in the category.
        QStringList labels;
        for (const FolderCheckResult& result : controller_.state().results) {
            if (result.problem) labels << result.labels;
        }
        actions_.manageFolders(this, manageFoldersCategory(labels));
    });
    OfferedAction::backedBy(actions_.manageFolders).applyTo(*manage_, QString());
    new RestyleHook(this, [this] { restyle(); });
    connect(&controller_, &StorageHealthController::stateChanged, this, &StorageHealthBanner::rebuild);
    rebuild();
}

void StorageHealthBanner::rebuild() {
    const StorageHealthState& state = controller_.state();
    // With four results of which one has a problem, one row is made, and the title and text are
    // worded for a count of 1.
    std::vector<FolderCheckResult> problems;
    for (const FolderCheckResult& result : state.results) {
        if (result.problem) problems.push_back(result);
    }
    // takeAt() only unhooks the item from the layout, so the widget and the item must both be
    // deleted here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const FolderCheckResult& result : problems) {
        // Stays empty without confirmEmpty, which is how the row learns to disable its button. The
        // handler copies the result because the local list is gone once rebuild() returns, before
        // a click can come.
        std::function<void()> meantEmpty;
        if (actions_.confirmEmpty) {
            meantEmpty = [this, result] {
                if (actions_.confirmEmpty(this, result)) controller_.confirmEmptyFolder(result);
            };
        }
        rows_->addWidget(new StorageIssueRow(result, std::move(meantEmpty)));
    }
    restyle();  // the new rows take the banner's text colour
    title_->setText(storageBannerTitle(static_cast<qsizetype>(problems.size())));
    text_->setText(storageBannerText(static_cast<qsizetype>(problems.size())));
    checkAgain_->setText(state.checking ? QStringLiteral("Checking\u2026") : QStringLiteral("Check again"));
    checkAgain_->setEnabled(!state.checking);
    // Shown with its parent; never as a window of its own before it is placed.
    if (problems.empty()) {
        // An explicit hide() also keeps the banner hidden when its parent is shown later. With
        // problems but no parent neither call is made, so the banner appears together with the
        // parent it is given.
        hide();
    } else if (parentWidget() != nullptr) {
        show();
    }
}

void StorageHealthBanner::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.warningBackgroundColor());
    title_->setFont(fontOfSize(13, QFont::DemiBold));
    setTextColour(title_, palette.warningTextColor());
    setTextColour(text_, palette.warningTextColor());
    for (const QString& name : {QStringLiteral("storage-issue-path"), QStringLiteral("storage-issue-advice")}) {
        // Searched as QWidget because the path and the advice are made as different label types.
        // The two names must match those set in StorageIssueRow, or the labels keep their old
        // colour.
        for (QWidget* label : findChildren<QWidget*>(name)) setTextColour(label, palette.warningTextColor());
    }
}

}  // namespace vlx
