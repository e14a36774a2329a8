/*
 * Lets the user tick files and keeps the ticked ones in chosen_, the set handed to each row when
 * it is made. A row's callback runs showCounts, while the two bulk buttons replace the contents of
 * chosen_ and have the rows show it. Nothing is sent here: "Send" only accepts the dialog, and
 * chosenPaths then gives the result.
 */
#include "app/catalog/ui/send_selection_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/status_rows.h"
#include "app/ui_kit/ui_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {

SendSelectionDialog::SendSelectionDialog(QStringList paths, QWidget* parent)
    : QDialog(parent), paths_(std::move(paths)) {
    setObjectName(QStringLiteral("sendSelectionDialog"));
    auto* column = new QVBoxLayout(this);
    title_ = toneLabel(QString(), 16, TextTone::Primary, 600);
    title_->setObjectName(QStringLiteral("sendSelectionTitle"));
    column->addWidget(title_);
    auto* bulk = new QHBoxLayout;
    QPushButton* all = secondaryButton(QStringLiteral("Select all"));
    all->setObjectName(QStringLiteral("sendSelectionAll"));
    QPushButton* none = secondaryButton(QStringLiteral("Deselect all"));
    none->setObjectName(QStringLiteral("sendSelectionNone"));
    connect(all, &QPushButton::clicked, this, [this] { setAllTicked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllTicked(false); });
    bulk->addWidget(all);
    bulk->addWidget(none);
    bulk->addStretch(1);
    column->addLayout(bulk);

    // Filled before the rows are made, since each is constructed with it; this is what starts
    // every file ticked.
    chosen_ = QSet<QString>(paths_.begin(), paths_.end());
    auto* files = new QWidget;
    auto* fileColumn = new QVBoxLayout(files);
    fileColumn->setContentsMargins(0, 0, 0, 0);
    fileColumn->setSpacing(0);
    for (const QString& path : paths_) {
        auto* row = new FileCheckRow(path, chosen_, [this] { showCounts(); }, files);
        fileColumn->addWidget(row);
        rows_.push_back(row);
    }
    fileColumn->addStretch(1);
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("sendSelectionList"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(files);
    column->addWidget(scroller, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    send_ = new PrimaryButton(QString());
    send_->setObjectName(QStringLiteral("sendSelectionSend"));
    connect(send_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(send_);
    column->addLayout(buttons);

    // The interface's scale factor, as the user set it.
    const double scale = responsiveScaleOf(parent != nullptr ? parent : this).factor;
    // An upper limit only, so the dialog may be smaller; a factor of 1.5 gives at most 900 by 750.
    setMaximumSize(qRound(600 * scale), qRound(500 * scale));
    showCounts();
}

// Walks paths_ because a QSet keeps no order. A path given twice also comes out twice: a, b, a
// with only a ticked gives a, a.
QStringList SendSelectionDialog::chosenPaths() const {
    QStringList chosen;
    for (const QString& path : paths_) {
        if (chosen_.contains(path)) chosen << path;
    }
    return chosen;
}

void SendSelectionDialog::setAllTicked(bool ticked) {
    chosen_ = ticked ? QSet<QString>(paths_.begin(), paths_.end()) : QSet<QString>();
    // The rows don't notice that chosen_ was replaced, so each is told to show it, after the
    // assignment.
    for (FileCheckRow* row : rows_) row->showChosen();
    showCounts();
}

// Counts through chosenPaths, so a repeated path counts the same way on both sides of the slash.
// With 1 of 3 ticked the title ends in (1/3) and the button reads "Send 1 file"; with none it
// reads "Send 0 files" and is disabled. It needs title_ and send_, so the constructor calls it
// last.
void SendSelectionDialog::showCounts() {
    const auto chosen = chosenPaths().size();
    const QString title = QStringLiteral("Select files to send (%1/%2)").arg(chosen).arg(paths_.size());
    title_->setText(title);
    setWindowTitle(title);
    send_->setText(QStringLiteral("Send %1 file%2").arg(chosen).arg(chosen == 1 ? QString() : QStringLiteral("s")));
    send_->setEnabled(chosen > 0);
}

}  // namespace vlx
