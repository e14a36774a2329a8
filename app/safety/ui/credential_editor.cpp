/*
 * Lets the user set or remove one stored credential. A save passes both boxes through the form's
 * accept rule and hands the resulting secret to the store in the background; a removal calls clear
 * the same way. Each is bracketed by setBusy, and busy_ keeps the two from overlapping. The result
 * comes back either as text in the error line or through the saved_ or removed_ callback.
 */
#include "app/safety/ui/credential_editor.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

using StoreResult = Result<void, SecureStoreError>;

}  // namespace

// The initialisers rely on the order of the fields in the class: form_ comes before the buttons
// that take its labels, calls_ before background_, and set_ before ring_, which is its child.
// Moving those fields would read members not yet built.
CredentialEditor::CredentialEditor(CredentialEditorForm form, CredentialStoreCalls calls, std::function<void()> saved,
                                   std::function<void()> removed, QWidget* parent)
    : QWidget(parent),
      form_(std::move(form)),
      calls_(std::move(calls)),
      saved_(std::move(saved)),
      removed_(std::move(removed)),
      background_(this, calls_.runInBackground),
      newRow_(new QWidget),
      new_(new QLineEdit),
      confirm_(new QLineEdit),
      error_(toneLabel(QString(), 12, TextTone::Error)),
      set_(new PrimaryButton(form_.setLabel)),
      ring_(new ProgressRing(14, 2, set_)),
      disable_(secondaryButton(form_.disableLabel)) {
    const QString& prefix = form_.objectPrefix;
    new_->setObjectName(prefix + QStringLiteral("-new"));
    confirm_->setObjectName(prefix + QStringLiteral("-confirm"));
    error_->setObjectName(prefix + QStringLiteral("-error"));
    set_->setObjectName(prefix + QStringLiteral("-set"));
    disable_->setObjectName(prefix + QStringLiteral("-disable"));

    for (QLineEdit* box : {new_, confirm_}) {
        box->setPlaceholderText(form_.placeholder);
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    }
    new_->setAccessibleName(form_.newLabel);
    confirm_->setAccessibleName(form_.confirmLabel);

    auto* newRowLayout = new QHBoxLayout(newRow_);
    newRowLayout->setContentsMargins(0, 0, 0, 0);
    newRowLayout->setSpacing(6);
    newRowLayout->addWidget(new_, 1);

    error_->hide();

    ring_->hide();
    // Stays hidden until the store's answer, so a panel without a credential never offers to
    // remove one.
    disable_->hide();
    connect(set_, &QPushButton::clicked, this, &CredentialEditor::save);
    connect(disable_, &QPushButton::clicked, this, &CredentialEditor::removeCredential);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(set_);
    buttons->addWidget(disable_);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    column->addWidget(toneLabel(form_.newLabel, 12, TextTone::Secondary));
    column->addWidget(newRow_);
    column->addWidget(toneLabel(form_.confirmLabel, 12, TextTone::Secondary));
    column->addWidget(confirm_);
    column->addWidget(error_);
    column->addLayout(buttons);

    // Asked once: the button to remove the credential shows only once the
    // store has said there is one.
    background_.run<bool>([isSet = calls_.isSet](std::stop_token) { return isSet(); },
                          [this](bool set) { disable_->setVisible(set); });
}

// isHidden asks about the label's own state, so the text is reported even while the panel itself
// is not on screen, when isVisible would be false.
QString CredentialEditor::errorText() const {
    return error_->isHidden() ? QString() : error_->text();
}

void CredentialEditor::showError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void CredentialEditor::setBusy(bool busy) {
    busy_ = busy;
    // A disabled button would hand the keyboard to the next control outside
    // the panel; the panel holds it while it stores.
    if (busy && (set_->hasFocus() || disable_->hasFocus())) setFocus(Qt::OtherFocusReason);
    set_->setEnabled(!busy);
    disable_->setEnabled(!busy);
    // The ring takes the label's place while the store works.
    set_->setText(busy ? QString() : form_.setLabel);
    if (busy) {
        // An empty label would let the layout shrink the button, so its present width is pinned
        // first. The ring is centred by hand since no layout holds it: in a button 120 wide, a
        // ring 14 wide sits at x = (120 - 14) / 2 = 53.
        set_->setMinimumWidth(set_->width());
        ring_->move((set_->width() - ring_->width()) / 2, (set_->height() - ring_->height()) / 2);
    }
    ring_->setVisible(busy);
    // Gives the keyboard back only if the panel still holds it; if the user has moved to another
    // control meanwhile, the focus stays there.
    if (!busy && hasFocus()) set_->setFocus(Qt::OtherFocusReason);
}

void CredentialEditor::save() {
    if (busy_) return;
    const Result<QString> accepted = form_.accept(new_->text(), confirm_->text());
    // A refused entry never reaches the store: its sentence is shown and the form stays ready for
    // another try.
    if (!accepted) {
        showError(accepted.error());
        return;
    }
    setBusy(true);
    showError(QString());
    // The background part owns copies of the store call and the secret and does not use the panel,
    // which may be closed before the store finishes.
    background_.run<StoreResult>([store = calls_.store, secret = *accepted](std::stop_token) { return store(secret); },
                                 [this](const StoreResult& stored) {
                                     // Comes first on either outcome, so a failure leaves the form
                                     // usable and nothing touches the widgets after saved_, which
                                     // may close the panel.
                                     setBusy(false);
                                     // A store that failed is no saved credential: say so, and keep the panel open.
                                     if (!stored) {
                                         showError(form_.storeFailure + stored.error().message);
                                         return;
                                     }
                                     // The callback is optional; calling an empty one would throw.
                                     if (saved_) saved_();
                                 });
}

void CredentialEditor::removeCredential() {
    if (busy_) return;
    setBusy(true);
    // As in save, the call is copied so that it does not depend on the panel. There is no entry to
    // check, so the boxes are not read.
    background_.run<StoreResult>([clear = calls_.clear](std::stop_token) { return clear(); },
                                 [this](const StoreResult& cleared) {
                                     setBusy(false);
                                     if (!cleared) {
                                         showError(form_.clearFailure + cleared.error().message);
                                         return;
                                     }
                                     if (removed_) removed_();
                                 });
}

}  // namespace vlx
