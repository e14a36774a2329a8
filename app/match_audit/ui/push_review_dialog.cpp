/*
 * Lets the user tick open match issues and hands the ticked ones to a callback. What is shown
 * comes from rebuild(), which derives texts, rows and enabled states from the issue list, the
 * selection and the push counters, so the other methods change that state first and then call it.
 * The dialog sends nothing itself: whoever holds the callback reports back through startPush,
 * pushProgress and endPush, and the tick boxes and buttons stay disabled in between.
 */
#include "app/match_audit/ui/push_review_dialog.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

PushReviewDialog::PushReviewDialog(std::vector<ServerMatchIssue> open, Push push, QWidget* parent)
    : QDialog(parent), push_(std::move(push)) {
    setWindowTitle(QStringLiteral("Review & push matches to servers"));
    setMaximumSize(640, 620);
    auto* layout = new QVBoxLayout(this);
    intro_ = toneLabel(QString(), 13, TextTone::Secondary);
    named_ = toneLabel(QString(), 12, TextTone::Primary);
    setTextTone(named_, &AppPalette::contrastWarningColor);
    notYet_ = toneLabel(QString(), 12, TextTone::Muted);
    all_ = new QCheckBox;
    all_->setObjectName(QStringLiteral("pushReviewSelectAll"));
    all_->setTristate(true);
    // Uses clicked because setCheckState in rebuild() does not emit it, so redrawing cannot
    // trigger a selection change. The state Qt gives the box is ignored: with 2 of 5 ticked, 2
    // differs from 5, all five ids go in, and rebuild() then shows 5/5.
    connect(all_, &QCheckBox::clicked, this, [this] {
        // A click on a mixed or clear box selects all; on a full one, none.
        if (static_cast<int>(selection_.selected.size()) == static_cast<int>(pushable_.size())) {
            selection_.selected.clear();
        } else {
            for (const ServerMatchIssue& issue : pushable_) selection_.selected.insert(issue.id);
        }
        rebuild();
    });
    auto* pane = new ScrollPane;
    auto* list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    pane->setWidget(list);
    pane->setFixedHeight(320);
    listPane_ = pane;
    progress_ = new QProgressBar;
    progressLine_ = toneLabel(QString(), 12, TextTone::Secondary);
    for (QWidget* widget : {static_cast<QWidget*>(intro_), static_cast<QWidget*>(named_),
                            static_cast<QWidget*>(notYet_), static_cast<QWidget*>(all_), listPane_,
                            static_cast<QWidget*>(progress_), static_cast<QWidget*>(progressLine_)})
        layout->addWidget(widget);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    close_ = secondaryButton(QStringLiteral("Close"));
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    pushButton_ = new PrimaryButton(QString());
    pushButton_->setObjectName(QStringLiteral("pushReviewPush"));
    connect(pushButton_, &QPushButton::clicked, this, [this] {
        std::vector<ServerMatchIssue> chosen;
        for (const ServerMatchIssue& issue : pushable_)
            if (selection_.selected.contains(issue.id)) chosen.push_back(issue);
        // The callback gets its own vector, so a later setOpenIssues does not alter what was
        // handed over. The controls lock only once startPush is called.
        if (!chosen.empty()) push_(this, std::move(chosen));
    });
    buttons->addWidget(close_);
    buttons->addWidget(pushButton_);
    layout->addLayout(buttons);
    // Has to come last: it ends in rebuild(), which uses the widgets created above and fills in
    // their texts.
    setOpenIssues(std::move(open));
}

void PushReviewDialog::setOpenIssues(std::vector<ServerMatchIssue> open) {
    pushable_ = match_audit::pushableIssues(open);
    // With 7 open issues of which 5 are pushable this is 2. Those two appear only as a count,
    // without a row.
    notYetPushable_ = static_cast<int>(open.size() - pushable_.size());
    // The selection sees the new list before the redraw, because rebuild() compares its size with
    // that of pushable_.
    selection_.follow(pushable_);
    rebuild();
}

void PushReviewDialog::startPush(int total) {
    pushing_ = true;
    done_ = 0;
    total_ = total;
    rebuild();
}

void PushReviewDialog::pushProgress(int done) {
    done_ = done;
    rebuild();
}

void PushReviewDialog::endPush() {
    // done_ and total_ keep their last values; the progress widgets are hidden now and the next
    // startPush sets both again.
    pushing_ = false;
    rebuild();
}

void PushReviewDialog::rebuild() {
    const int n = static_cast<int>(pushable_.size());
    const int d = static_cast<int>(selection_.selected.size());
    const int named = static_cast<int>(
        std::count_if(pushable_.cbegin(), pushable_.cend(), [](const ServerMatchIssue& issue) {
            return issue.titlesDiffer();
        }));
    intro_->setText(match_audit::pushReviewIntro(n));
    named_->setText(match_audit::pushReviewNamedDifferently(named));
    named_->setVisible(named > 0);
    notYet_->setText(match_audit::pushReviewNotYetPushable(notYetPushable_));
    notYet_->setVisible(notYetPushable_ > 0);
    all_->setVisible(n > 0);
    listPane_->setVisible(n > 0);
    all_->setText(QStringLiteral("Select all (%1/%2)").arg(d).arg(n));
    // Zero is tested first, so an empty list, where d and n are both 0, reads as unchecked and not
    // as full.
    all_->setCheckState(d == 0 ? Qt::Unchecked : (d == n ? Qt::Checked : Qt::PartiallyChecked));
    all_->setEnabled(!pushing_);
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // Deferred deletion matters here: a row's own tick box can be the sender that led to this
        // call, and it must outlive its signal.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const ServerMatchIssue& issue : pushable_) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        auto* tick = new QCheckBox;
        tick->setObjectName(u"pushReviewRow-" + QString::number(issue.id));
        // Set before the connection below, otherwise drawing a ticked row would call rebuild()
        // from inside rebuild().
        tick->setChecked(selection_.selected.contains(issue.id));
        tick->setEnabled(!pushing_);
        connect(tick, &QCheckBox::toggled, this, [this, id = issue.id](bool on) {
            if (on) {
                selection_.selected.insert(id);
            } else {
                selection_.selected.remove(id);
            }
            rebuild();
        });
        line->addWidget(tick);
        auto* text = new QVBoxLayout;
        text->addWidget(toneLabel(match_audit::pushReviewRowTitle(issue), 13, TextTone::Primary, 600));
        text->addWidget(toneLabel(match_audit::pushReviewRowDetail(issue), 11, TextTone::Muted));
        line->addLayout(text, 1);
        rows_->addWidget(row);
    }
    rows_->addStretch(1);
    progress_->setVisible(pushing_);
    progressLine_->setVisible(pushing_);
    // The range goes first because QProgressBar ignores a value outside it. With no total the
    // range is 0 to 0, which Qt draws as a busy bar.
    progress_->setRange(0, total_ > 0 ? total_ : 0);
    progress_->setValue(done_);
    progressLine_->setText(QStringLiteral("Pushing %1 of %2…").arg(done_).arg(total_));
    close_->setEnabled(!pushing_);
    pushButton_->setText(QStringLiteral("Push selected (%1)").arg(d));
    pushButton_->setEnabled(!pushing_ && d > 0);
}

}  // namespace vlx
