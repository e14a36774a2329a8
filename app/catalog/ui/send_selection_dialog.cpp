#include "app/catalog/ui/send_selection_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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

    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("sendSelectionList"));
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setWordWrap(false);
    for (const QString& path : paths_) {
        // "\" is an ordinary character of Linux file names; only "/" separates.
        auto* row = new QListWidgetItem(path.mid(path.lastIndexOf(u'/') + 1), list_);
        row->setToolTip(path);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
    }
    connect(list_, &QListWidget::itemChanged, this, [this] { showCounts(); });
    column->addWidget(list_, 1);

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
    setMaximumSize(qRound(600 * scale), qRound(500 * scale));
    showCounts();
}

QStringList SendSelectionDialog::chosenPaths() const {
    QStringList chosen;
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->checkState() == Qt::Checked) chosen << paths_.at(row);
    }
    return chosen;
}

void SendSelectionDialog::setAllTicked(bool ticked) {
    const QSignalBlocker quiet(list_);
    for (int row = 0; row < list_->count(); ++row)
        list_->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    showCounts();
}

void SendSelectionDialog::showCounts() {
    const auto chosen = chosenPaths().size();
    const QString title = QStringLiteral("Select files to send (%1/%2)").arg(chosen).arg(paths_.size());
    title_->setText(title);
    setWindowTitle(title);
    send_->setText(QStringLiteral("Send %1 file%2").arg(chosen).arg(chosen == 1 ? QString() : QStringLiteral("s")));
    send_->setEnabled(chosen > 0);
}

}  // namespace vlx
