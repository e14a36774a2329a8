/*
 * Shows the findings of a purge run in sections and passes the user's decisions to callbacks,
 * without changing the library itself. result_ stays as delivered, while review_ is a working copy
 * that shrinks as findings are settled; rebuild redraws the sections from both. A click in a
 * review row goes to resolve, and the callback's answer either drops the finding and redraws or
 * leads to the refusal callback. The missing entries are handed over together, after the dialog
 * has been accepted.
 */
#include "app/catalog/ui/maintenance/smart_purge_results_dialog.h"

#include "app/catalog/maintenance/smart_purge_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kMaximumWidth = 640;

// One line cut with an ellipsis, its whole text as its tooltip.
QLabel* findingLine(const QString& text, double size, int weight = 400, const QString& tooltip = {}) {
    auto* line = new ElidedLabel(text, 1);
    QFont font = line->font();
    font.setPointSizeF(size);
    font.setWeight(QFont::Weight(weight));
    line->setFont(font);
    // A caller may pass another tooltip: a missing entry shows just its file name and carries its
    // whole path here.
    line->setToolTip(tooltip.isEmpty() ? text : tooltip);
    return line;
}

// Adding the lines to the layout makes them children of the box, so rebuild gets rid of a whole
// section by deleting its box.
QWidget* section(const QString& header, const QList<QWidget*>& lines) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(toneLabel(header, 13, TextTone::Primary, 700));
    for (QWidget* line : lines) column->addWidget(line);
    return box;
}

}  // namespace

// review_ is copied from the member result_ and not from the parameter, which has been moved from
// by then. This needs result_ to be declared ahead of review_, as members are initialized in order
// of declaration.
SmartPurgeResultsDialog::SmartPurgeResultsDialog(SmartPurgeResult result, Actions actions, QWidget* parent)
    : QDialog(parent), result_(std::move(result)), review_(result_.needsReview), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("SmartPurgeResults"));
    setWindowTitle(QStringLiteral("Smart Purge results"));
    setMaximumWidth(kMaximumWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Smart Purge results"), 16, TextTone::Primary, 600));
    auto* content = new QWidget;
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(0, 0, 8, 0);
    sections_->setSpacing(14);
    column->addWidget(new ScrollPane(content), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // This button sits outside sections_, so rebuild leaves it alone. That works because
    // flaggedMissing doesn't change while the dialog is open.
    if (!result_.flaggedMissing.empty()) {
        auto* remove = secondaryButton(smartPurgeRemoveMissingLabel(static_cast<int>(result_.flaggedMissing.size())));
        remove->setObjectName(QStringLiteral("SmartPurgeRemoveMissing"));
        connect(remove, &QPushButton::clicked, this, [this] {
            // Only entries still marked missing wait out the window; a moved
            // entry in this list was already deleted.
            std::vector<SmartPurgeFinding> missing;
            for (const SmartPurgeFinding& finding : result_.flaggedMissing) {
                if (finding.status == SmartPurgeStatus::missing) missing.push_back(finding);
            }
            // The callback and the list are taken out before accept(), which may bring about the
            // dialog's deletion. Nothing after that call reads a member.
            auto schedule = actions_.scheduleRemoval;
            accept();
            if (schedule) schedule(std::move(missing));
        });
        buttons->addWidget(remove);
    }
    auto* close = new PrimaryButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("SmartPurgeClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    column->addLayout(buttons);
    // Needs sections_ and result_ in place, so it comes last.
    rebuild();
}

// Draws everything again from result_ and review_, so no code has to patch single rows. It can run
// as often as needed, since it first empties the layout.
void SmartPurgeResultsDialog::rebuild() {
    while (QLayoutItem* item = sections_->takeAt(0)) {
        // The stretch at the end is an item without a widget, hence the check. Deletion is
        // deferred because the redraw may have been set off by a button inside one of these rows.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    if (const auto skipped = describeSkipped(result_)) {
        auto* text = new QLabel(*skipped);
        text->setWordWrap(true);
        NoticeBar* box = new NoticeBar(
            NoticeSpec{QStringLiteral("Some folders were not checked"), text, NoticeSeverity::Warning, true, false},
            {});
        box->setObjectName(QStringLiteral("SmartPurgeSkipped"));
        sections_->addWidget(box);
    }
    if (!result_.repointed.empty()) {
        QList<QWidget*> lines;
        for (const SmartPurgeFinding& finding : result_.repointed)
            lines << findingLine(smartPurgeMovedLine(finding), 12);
        QWidget* moved = section(smartPurgeMovedHeader(static_cast<int>(result_.repointed.size())), lines);
        moved->setObjectName(QStringLiteral("SmartPurgeMoved"));
        sections_->addWidget(moved);
    }
    if (!result_.flaggedMissing.empty()) {
        // The note is the first line but not an entry, and the header takes its count from the
        // findings: three missing entries give four lines under a header made for 3.
        QList<QWidget*> lines{toneLabel(smartPurgeMissingNote(), 11, TextTone::Secondary)};
        for (const SmartPurgeFinding& finding : result_.flaggedMissing) {
            lines << findingLine(finding.oldFileName, 12, 400, finding.filePath);
        }
        QWidget* missing = section(smartPurgeMissingHeader(static_cast<int>(result_.flaggedMissing.size())), lines);
        missing->setObjectName(QStringLiteral("SmartPurgeMissing"));
        sections_->addWidget(missing);
    }
    // Uses review_ and not result_.needsReview, so settled findings stay away. Going from two
    // findings to one redraws the header with 1, and after the last one the section is gone.
    if (!review_.empty()) {
        QList<QWidget*> rows;
        for (const SmartPurgeFinding& finding : review_) rows << reviewRow(finding);
        QWidget* review = section(smartPurgeReviewHeader(static_cast<int>(review_.size())), rows);
        review->setObjectName(QStringLiteral("SmartPurgeReview"));
        sections_->addWidget(review);
    }
    // Added again on each redraw, because the loop at the top removed it with the sections. It
    // keeps a short list at the top of the pane.
    sections_->addStretch(1);
}

QWidget* SmartPurgeResultsDialog::reviewRow(const SmartPurgeFinding& finding) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("SmartPurgeReviewRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(findingLine(finding.oldFileName, 12, 700));
    // The new name is optional; without one the row shows the old name alone.
    if (finding.newFileName) names->addWidget(findingLine(QStringLiteral("→  ") + *finding.newFileName, 11));
    line->addLayout(names, 1);
    auto* accept = secondaryButton(QStringLiteral("Accept"));
    accept->setObjectName(QStringLiteral("SmartPurgeAccept"));
    auto* remove = secondaryButton(QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("SmartPurgeRemove"));
    // Both handlers copy the finding. The reference points into review_, whose elements move or
    // vanish when another finding is dropped.
    connect(accept, &QPushButton::clicked, this, [this, finding] { resolve(finding, true); });
    connect(remove, &QPushButton::clicked, this, [this, finding] { resolve(finding, false); });
    line->addWidget(accept);
    line->addWidget(remove);
    return row;
}

// Passes the decision on and waits for the answer before changing the list. Of the four
// combinations just one keeps the row: accept false with changed false. If the callback gives no
// answer, the row stays with its buttons.
void SmartPurgeResultsDialog::resolve(const SmartPurgeFinding& finding, bool accept) {
    if (!actions_.resolve) return;
    // The answer may come after the user has closed the dialog, and a raw `this` would then
    // dangle.
    QPointer<SmartPurgeResultsDialog> self(this);
    actions_.resolve(finding, accept, [self, finding, accept](bool changed) {
        if (!self) return;
        // An accepted finding leaves the list whatever the answer; a refused
        // removal stays so that the user can try again later.
        if (accept || changed) {
            self->dropFromReview(finding);
        } else if (self->actions_.removalRefused) {
            self->actions_.removalRefused();
        }
    });
}

// Removes each entry equal to the finding, so duplicates go together, and a second answer for the
// same finding removes nothing. `finding` must not refer into review_, because erase shifts the
// elements while it still compares with it; resolve passes its own copy.
void SmartPurgeResultsDialog::dropFromReview(const SmartPurgeFinding& finding) {
    std::erase(review_, finding);
    rebuild();
}

}  // namespace vlx
