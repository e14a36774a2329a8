/*
 * Draws the state held by an `UnlockFlow` and sends the user's input back to it. Keypad clicks,
 * keyboard digits, password edits and button presses all become calls on the flow; when it emits
 * `changed`, `render` sets the widgets again from the whole state. The screen itself keeps little:
 * whether the password is revealed, which lives in the box's echo mode, and what the keyboard
 * focus was last given for. Construction follows a fixed order: the widgets are built, the signals
 * connected, the first state drawn, and only then is the flow started.
 */
#include "app/safety/ui/lock_screen.h"

#include "app/safety/lock/lockout_rules.h"
#include "app/safety/lock/unlock_flow.h"
#include "app/safety/ui/lock_screen_pin_entry.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

QColor errorColourOf(const QWidget* widget) {
    return paletteOf(widget).dangerTextColor();
}

// The line starts hidden and empty; `render` fills it through `showLine`. Font and colour are set
// in the hook, which reads the label's palette each time it runs, so no fixed error colour is
// stored.
QLabel* errorLine(const QString& objectName, int weight = 400) {
    QLabel* label = plainLabel(QString());
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    new RestyleHook(label, [label, weight] {
        label->setFont(fontOfSize(13, weight));
        setTextColour(label, errorColourOf(label));
    });
    return label;
}

// A hidden label keeps its old text. The caller's text is computed even when `shown` is false, so
// that expression must also be valid for a line that is not wanted; this is why the optional
// messages are passed with `value_or`.
void showLine(QLabel* label, bool shown, const QString& text) {
    if (shown) label->setText(text);
    label->setVisible(shown);
}

// An eye, struck through while the password is visible (the button then hides it).
QIcon eyeIcon(const QColor& colour, bool struck, qreal ratio) {
    return QIcon(gridGlyphPixmap(20, ratio, [&](QPainter& painter) {
        painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath outline;
        // Two curves between the corners (2,12) and (22,12) form the lids. Their control points
        // lie at y = 2 and y = 22, but a quadratic curve only goes halfway there, so the lids
        // reach y = 7 and y = 17 and leave room around the pupil of radius 3.2.
        outline.moveTo(2, 12);
        outline.quadTo(12, 2, 22, 12);
        outline.quadTo(12, 22, 2, 12);
        painter.drawPath(outline);
        painter.drawEllipse(QPointF(12, 12), 3.2, 3.2);
        if (struck) painter.drawLine(QPointF(4, 20), QPointF(20, 4));
    }));
}

}  // namespace

LockScreen::LockScreen(UnlockFlow* flow, QWidget* logo, std::function<void(QWidget*)> forgotSecret, QWidget* parent)
    : QWidget(parent),
      flow_(flow),
      heading_(toneLabel(QString(), 20, TextTone::Primary, 600)),
      hint_(toneLabel(QString(), 12, TextTone::Secondary)),
      attempts_(errorLine(QStringLiteral("lockScreenAttempts"))),
      lockout_(toneLabel(QString(), 13, TextTone::Secondary)),
      storeProblem_(errorLine(QStringLiteral("lockScreenStoreProblem"))),
      eraseWarning_(errorLine(QStringLiteral("lockScreenEraseWarning"), 700)),
      switchMode_(new LinkButton(QString())),
      biometric_(secondaryButton(QStringLiteral("Unlock with biometrics"))),
      forgot_(new LinkButton(QStringLiteral("Forgot PIN / Locked out?"), nullptr, 11)) {
    setObjectName(QStringLiteral("lockScreen"));
    // As a child, the flow is deleted along with the screen, so the plain `flow_` pointer used by
    // the lambdas below stays valid while the screen lives. The caller must not delete it as well.
    flow_->setParent(this);

    auto* card = new PaintedPanel;
    card->setObjectName(QStringLiteral("lockScreenCard"));
    card->setFixedWidth(360);
    new RestyleHook(card, [card] {
        const AppPalette palette = paletteOf(card);
        card->setFill(palette.surfaceColor());
        card->setBorder(palette.borderColor(), 1);
        card->setRadius(16);
    });
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 20);
    column->setSpacing(14);
    if (logo != nullptr) column->addWidget(logo, 0, Qt::AlignHCenter);
    heading_->setObjectName(QStringLiteral("lockScreenHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    column->addWidget(heading_);
    // Both builders have to run before the first `render`: they create the PIN row, the keys, the
    // password box and its buttons, which `render` uses without a null check.
    pinPad_ = buildPinPad();
    passwordBox_ = buildPasswordBox();
    column->addWidget(pinPad_);
    column->addWidget(passwordBox_);
    for (QLabel* line : {hint_, attempts_, lockout_, storeProblem_, eraseWarning_}) {
        line->setAlignment(Qt::AlignCenter);
        column->addWidget(line);
    }
    // The card is centred: a line that came and went would move the pad under
    // the pointer. The attempts line keeps its one line of room while hidden.
    QSizePolicy keepsRoom = attempts_->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    attempts_->setSizePolicy(keepsRoom);
    // The attempts label has no text until a wrong entry, so the room it retains has to come from
    // a minimum height of one text line. The height is measured in a hook because it depends on
    // the font.
    new RestyleHook(attempts_, [this] { attempts_->setMinimumHeight(attempts_->fontMetrics().height()); });
    hint_->setObjectName(QStringLiteral("lockScreenHint"));
    lockout_->setObjectName(QStringLiteral("lockScreenLockout"));
    switchMode_->setObjectName(QStringLiteral("lockScreenSwitchMode"));
    forgot_->setObjectName(QStringLiteral("lockScreenForgot"));
    biometric_->setObjectName(QStringLiteral("lockScreenBiometric"));
    column->addWidget(switchMode_, 0, Qt::AlignHCenter);
    column->addWidget(biometric_);
    column->addWidget(forgot_, 0, Qt::AlignHCenter);

    // Stretches around the card rather than an alignment: an aligned box
    // gets less height than its wrapped lines need.
    auto* outer = new QGridLayout(this);
    outer->addWidget(card, 1, 1);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);

    connect(switchMode_, &QPushButton::clicked, flow_, &UnlockFlow::switchMode);
    connect(biometric_, &QPushButton::clicked, flow_, &UnlockFlow::tryBiometricUnlock);
    // The callback is invoked without a test, so the caller must pass a callable one. It is moved
    // into the lambda and lives as long as the connection.
    connect(forgot_, &QPushButton::clicked, this,
            [this, forgotSecret = std::move(forgotSecret)] { forgotSecret(this); });
    // These connections come before `start()`, so that a change or an unlock reported during that
    // call is not missed.
    connect(flow_, &UnlockFlow::changed, this, &LockScreen::render);
    connect(flow_, &UnlockFlow::unlocked, this, &LockScreen::unlocked);
    new RestyleHook(this, [this] { render(); });
    // Drawn once before the flow starts, so the labels have their texts even if `start()` reports
    // nothing straight away.
    render();
    flow_->start();
}

QWidget* LockScreen::buildPinPad() {
    auto* pad = new QWidget;
    auto* column = new QVBoxLayout(pad);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The PIN row receives the same three actions that the flow offers for digits, so typed digits
    // and clicked keys end in the same `enterDigit` call and cannot behave differently.
    pinEntry_ = new LockScreenPinEntry({[this](QChar digit) { flow_->enterDigit(digit); },
                                        [this] { flow_->removeDigit(); }, [this] { flow_->submitEnteredPin(); }});
    column->addWidget(pinEntry_);

    auto* keys = new QGridLayout;
    keys->setSpacing(8);
    const auto addKey = [&](const QString& label, int row, int columnIndex) {
        auto* key = new QPushButton(label);
        // The keyboard stays on the PIN row, so typed digits keep working after a click.
        key->setFocusPolicy(Qt::NoFocus);
        key->setMinimumSize(72, 48);
        key->setFont(fontOfSize(18, QFont::DemiBold));
        keys->addWidget(key, row, columnIndex);
        // `render` enables and disables everything in this list together, the delete key included.
        keypad_.append(key);
        return key;
    };
    for (int digit = 0; digit <= 9; ++digit) {
        // Places count from 0, three to a row. Digit 5 has place 4, which is row 1, column 1;
        // digit 0 is sent to place 10, which is row 3, column 1. Place 9 stays empty and place 11
        // goes to the delete key below.
        const int place = digit == 0 ? 10 : digit - 1;
        QPushButton* key = addKey(QString::number(digit), place / 3, place % 3);
        key->setObjectName(QStringLiteral("lockScreenDigit%1").arg(digit));
        key->setAccessibleName(QStringLiteral("Digit %1").arg(digit));
        connect(key, &QPushButton::clicked, this, [this, digit] { flow_->enterDigit(QChar(u'0' + digit)); });
    }
    QPushButton* remove = addKey(QStringLiteral("⌫"), 3, 2);
    remove->setObjectName(QStringLiteral("lockScreenDelete"));
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setAccessibleName(QStringLiteral("Delete"));
    connect(remove, &QPushButton::clicked, this, [this] { flow_->removeDigit(); });
    column->addLayout(keys);
    return pad;
}

QWidget* LockScreen::buildPasswordBox() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* row = new QHBoxLayout;
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("lockScreenPassword"));
    password_->setPlaceholderText(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    reveal_ = new QToolButton;
    reveal_->setObjectName(QStringLiteral("lockScreenReveal"));
    reveal_->setAutoRaise(true);
    row->addWidget(password_, 1);
    row->addWidget(reveal_);
    column->addLayout(row);
    unlock_ = new PrimaryButton(QStringLiteral("Unlock"));
    unlock_->setObjectName(QStringLiteral("lockScreenUnlock"));
    column->addWidget(unlock_);

    // `textEdited` fires for the user's edits but not for `setText`. With `textChanged`, the text
    // that `render` writes into the box would be sent back to the flow as if it had been typed.
    connect(password_, &QLineEdit::textEdited, flow_, &UnlockFlow::setPasswordText);
    connect(password_, &QLineEdit::returnPressed, flow_, &UnlockFlow::submitPassword);
    connect(unlock_, &QPushButton::clicked, flow_, &UnlockFlow::submitPassword);
    // Revealing the password is not part of the flow's state, so no `changed` signal follows; the
    // handler calls `render` itself to update the icon and tooltip.
    connect(reveal_, &QToolButton::clicked, this, [this] {
        password_->setEchoMode(password_->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
        render();
    });
    return box;
}

// Runs after each change of the flow, on a restyle and after the reveal button, so it must be
// repeatable: it derives what it shows from the current state and does not rely on what was drawn
// before.
void LockScreen::render() {
    const UnlockScreenState& state = flow_->state();
    const bool lockedOut = state.lockedOut();
    const QColor errorColour = errorColourOf(this);

    heading_->setText(state.passwordMode ? QStringLiteral("Enter your password to continue")
                                         : QStringLiteral("Enter your PIN to continue"));
    pinPad_->setVisible(!state.passwordMode);
    passwordBox_->setVisible(state.passwordMode);

    pinEntry_->setDots(int(state.enteredDigits.size()), state.wrong, errorColour);
    // Enter is needed when the pad does not submit by itself on the last digit. A pad that does
    // may still need it at times, which the flow reports through `enterChecksPin()`.
    pinEntry_->setEnterSubmits(!state.pad.submitWhenFull || state.enterChecksPin());
    for (QPushButton* key : std::as_const(keypad_)) key->setEnabled(state.takesInput());

    // The text is written only when it differs. After an ordinary edit both sides are equal, and
    // calling `setText` anyway would move the cursor to the end while the user corrects something
    // in the middle.
    if (password_->text() != state.passwordText) password_->setText(state.passwordText);
    password_->setEnabled(!lockedOut);
    // What is typed while a check runs would be lost when a wrong answer clears the box.
    password_->setReadOnly(state.checking);
    unlock_->setEnabled(state.takesInput());
    const bool hidden = password_->echoMode() == QLineEdit::Password;
    reveal_->setToolTip(hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
    reveal_->setIcon(eyeIcon(paletteOf(this).textSecondaryColor(), !hidden, devicePixelRatioF()));

    // The hint is for PIN mode only, and only where Enter is needed because a full pad does not
    // submit itself.
    showLine(hint_, !state.passwordMode && !state.pad.submitWhenFull && !lockedOut,
             QStringLiteral("Type your PIN, then press Enter."));
    // The number shown is the limit minus the failures in a row: with a limit of 5 and 2 failures
    // it would be 3. During a lockout this line gives way to the countdown.
    showLine(attempts_, state.wrong && !lockedOut,
             attemptsLeftText(kWrongEntriesPerLockout - state.failuresInARow, state.passwordMode));
    showLine(lockout_, lockedOut, lockoutText(state.lockoutSecondsLeft));
    showLine(storeProblem_, state.storeProblem.has_value(), state.storeProblem.value_or(QString()));
    showLine(eraseWarning_, state.eraseWarning.has_value(), state.eraseWarning.value_or(QString()));

    // Switching makes sense only with both a PIN and a password set; with one secret there is
    // nothing to switch to.
    switchMode_->setVisible(state.bothSecretsSet());
    switchMode_->setText(state.passwordMode ? QStringLiteral("Use PIN instead")
                                            : QStringLiteral("Use password instead"));
    biometric_->setVisible(state.biometricUsable);
    biometric_->setEnabled(state.takesInput());
    forgot_->setEnabled(!lockedOut);

    // The loaded state, a mode switch, or the password box enabled again
    // after a lockout gives the keyboard to what the user types into.
    const std::tuple<bool, bool, bool> focusFor{state.loaded, state.passwordMode, lockedOut};
    // The focus moves only when this triple changes. Loading turns (false, false, false) into
    // (true, false, false) and asks for focus; the digits typed afterwards leave it equal, so a
    // redraw does not pull the focus away from a link the user tabbed to.
    if (focusFor != focusedFor_) {
        focusedFor_ = focusFor;
        focusInput();
    }
}

void LockScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A request made by `render` before the screen was visible is dropped in `focusInput`, so
    // showing the screen has to ask again.
    focusInput();
}

// A key the PIN row ignored also arrives here from its parent chain. `takeKey` refuses it a second
// time and it goes on to the base class; a key the row took is accepted and does not come here, so
// no digit counts twice.
void LockScreen::keyPressEvent(QKeyEvent* event) {
    // In PIN mode the pad is the screen's keyboard: keys that a link or
    // button with the focus left unused (after a click on it, or Tab) still
    // reach the PIN row.
    if (!flow_->state().passwordMode && pinEntry_->takeKey(event)) return;
    QWidget::keyPressEvent(event);
}

void LockScreen::focusInput() {
    // After the first frame, so that the focus lands on a widget that is shown.
    QTimer::singleShot(0, this, [this] {
        // The state is read when the timer fires, not when the focus was requested, so a mode
        // switch in between leads to the right input. With `this` as context, the call is dropped
        // if the screen has been deleted by then.
        if (!isVisible() || !flow_->state().loaded) return;
        QWidget* input = flow_->state().passwordMode ? static_cast<QWidget*>(password_) : pinEntry_;
        // A password box disabled by a lockout cannot take the focus; `render` asks again when the
        // lockout ends. An input that already has the focus but was not announced last still goes
        // on, so that its line is logged.
        if (!input->isEnabled() || (input->hasFocus() && input == announcedInput_)) return;
        input->setFocus(Qt::OtherFocusReason);
        announcedInput_ = input;
        // The walkthrough types only once this line is logged.
        qInfo().noquote() << QStringLiteral("LockScreen: \"%1\" has the keyboard").arg(input->objectName());
    });
}

}  // namespace vlx
