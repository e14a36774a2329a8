/*
 * Supplies the password texts and acceptance rule to `CredentialEditor`, which provides the two
 * boxes, and adds an eye button that switches both of them. Clicks on the eye go through
 * `setPasswordsHidden`, which keeps `hidden_`, the echo modes and the button's look in step.
 */
#include "app/safety/ui/password_editor.h"

#include "app/safety/credential_entry_rules.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace vlx {
namespace {

CredentialEditorForm passwordForm() {
    CredentialEditorForm form;
    form.objectPrefix = QStringLiteral("password-editor");
    form.newLabel = QStringLiteral("New password (min. 6 characters)");
    form.confirmLabel = QStringLiteral("Confirm password");
    form.placeholder = QStringLiteral("••••••");
    form.setLabel = QStringLiteral("Set password");
    form.disableLabel = QStringLiteral("Disable password unlock");
    form.storeFailure = QStringLiteral("The password could not be stored: ");
    form.clearFailure = QStringLiteral("The password could not be removed: ");
    // This function is the rule handed to the base class. The minimum length in the label above is
    // plain text, so the two must be changed together.
    form.accept = &acceptedNewPassword;
    return form;
}

// An open eye, struck through while the passwords are hidden.
QIcon eyeIcon(const QColor& colour, bool struck) {
    const QPixmap pixmap = gridGlyphPixmap(18, 2.0, [&](QPainter& painter) {
        painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath lids;
        lids.moveTo(2, 12);
        lids.quadTo(12, 2, 22, 12);
        lids.quadTo(12, 22, 2, 12);
        painter.drawPath(lids);
        painter.drawEllipse(QPointF(12, 12), 3.2, 3.2);
        if (struck) painter.drawLine(QPointF(4, 20), QPointF(20, 4));
    });
    return QIcon(pixmap);
}

}  // namespace

PasswordEditor::PasswordEditor(CredentialStoreCalls calls, std::function<void()> saved, std::function<void()> removed,
                               QWidget* parent)
    : CredentialEditor(passwordForm(), std::move(calls), std::move(saved), std::move(removed), parent),
      eye_(new QToolButton) {
    eye_->setObjectName(QStringLiteral("password-editor-eye"));
    eye_->setAutoRaise(true);
    // The eye joins the row the base class built for the first box, and that row's layout makes it
    // a child of the row widget.
    newBoxRow()->layout()->addWidget(eye_);
    // The eye was created after the boxes, so by default Tab would reach it last. These two calls
    // give new password, eye, confirmation.
    setTabOrder(newBox(), eye_);
    setTabOrder(eye_, confirmBox());
    connect(eye_, &QToolButton::clicked, this, [this] { setPasswordsHidden(!hidden_); });
    // The hook reads `hidden_` when it runs, so a restyle while the passwords are visible keeps
    // the matching icon.
    new RestyleHook(eye_, [this] { eye_->setIcon(eyeIcon(paletteOf(eye_).textSecondaryColor(), hidden_)); });
    for (QLineEdit* box : {newBox(), confirmBox()}) {
        box->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    // `hidden_` is already true here, but the boxes' echo mode, the tooltip and the accessible
    // name are set only by this call.
    setPasswordsHidden(true);
}

void PasswordEditor::setPasswordsHidden(bool hidden) {
    hidden_ = hidden;
    for (QLineEdit* box : {newBox(), confirmBox()}) {
        box->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    }
    eye_->setToolTip(hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
    // The button has an icon and no text, so a screen reader depends on this name; it describes
    // what the next click does.
    eye_->setAccessibleName(eye_->toolTip());
    eye_->setIcon(eyeIcon(paletteOf(eye_).textSecondaryColor(), hidden));
}

}  // namespace vlx
