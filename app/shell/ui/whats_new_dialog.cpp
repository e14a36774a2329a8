#include "app/shell/ui/whats_new_dialog.h"

#include "app/core/settings_store.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/shell/whats_new.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/markdown_views.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

WhatsNewDialog::WhatsNewDialog(QString assetPath, QWidget* parent)
    : QDialog(parent), assetPath_(std::move(assetPath)), title_(toneLabel({}, 18, TextTone::Primary, 600)) {
    setModal(true);
    // The notes scale with the dialog's own size: make it roomy, within the main window.
    QSize size(960, 680);
    if (parent) size = size.boundedTo(parent->window()->size());
    resize(size);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(title_);

    body_ = new QStackedLayout;
    auto* ringHolder = new QWidget;
    auto* ringLayout = new QVBoxLayout(ringHolder);
    ringLayout->addWidget(new ProgressRing(32, 3), 0, Qt::AlignCenter);
    body_->addWidget(ringHolder);
    column->addLayout(body_, 1);

    auto* close = new PrimaryButton(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
    close->setFocus();
    setWindowTitle(titleText());
    title_->setText(titleText());
}

QString WhatsNewDialog::titleText() const {
    return version_.isEmpty() ? QStringLiteral("What's new") : QStringLiteral("What's new — v") + version_;
}

void WhatsNewDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loadStarted_) return;
    loadStarted_ = true;
    QTimer::singleShot(0, this, &WhatsNewDialog::load);
}

void WhatsNewDialog::load() {
    version_ = lookupAppVersion();
    title_->setText(titleText());
    setWindowTitle(titleText());
    text_ = loadWhatsNewText(assetPath_);
    loading_ = false;
    QWidget* content = nullptr;
    if (text_) {
        content = new ChangelogView(*text_);
    } else {
        content = toneLabel(QStringLiteral("Could not load changelog."), 13, TextTone::Secondary);
    }
    body_->addWidget(content);
    body_->setCurrentWidget(content);
}

void showWhatsNewIfNew(QWidget* context, SettingsStore& settings) {
    const QString version = lookupAppVersion();
    if (!whatsNewDue(settings, version)) return;
    QPointer<QWidget> guard(context);
    if (!guard || !guard->isVisible()) return;
    WhatsNewDialog dialog(QString(kWhatsNewAsset), guard->window());
    dialog.exec();
    markWhatsNewSeen(settings, version);
}

}  // namespace vlx
