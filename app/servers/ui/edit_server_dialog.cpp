/*
 * Builds the form that edits one saved server, along with the token help dialogs. Each input
 * writes into `draft_`, and whatever depends on the settings or on the test is redrawn from that
 * draft by `refresh()`. A connection test goes from the button through `runTest()` to the injected
 * `testCall_`; its answer is put into the draft first and then drawn. The draft also decides
 * whether saving is allowed, so the dialog is accepted only while a result can be read from it.
 */
#include "app/servers/ui/edit_server_dialog.h"

#include "app/servers/server_records.h"
#include "app/servers/server_type_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::servers {
namespace {

// The bar is created without a parent; the layout it is added to gives it one, so a caller has to
// add it to a layout for it to be owned.
QWidget* inlineNotice(const QString& title, const QString& text, NoticeSeverity severity) {
    return new NoticeBar({title, toneLabel(text, 13, TextTone::Primary), severity, true, false}, {});
}

// The sentence names the server type, so it has to be built again whenever the type changes;
// `refresh()` does that.
QString tokenNoteFor(const QString& type) {
    return QStringLiteral("Only enter a value to replace the saved ") + serverLabel(type) +
           QStringLiteral(" token / API key.");
}

}  // namespace

// `draft_` is filled from the row first and the inputs take their start values from the draft, not
// from the row. The widget pointers have no default values and `refresh()` dereferences many of
// them, so the first call to it has to stay at the very end.
EditServerDialog::EditServerDialog(const ServerConnectionRow& row, const std::optional<ServerFailure>& problem,
                                   EditServerTest test, QWidget* parent)
    : QDialog(parent), draft_(row), testCall_(std::move(test)) {
    setWindowTitle(QStringLiteral("Edit ") + row.name);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // A failure known before opening goes straight into the form column, not into `resultSlot_`.
    // It therefore stays visible while the notices of later tests come and go.
    if (problem) {
        column->addWidget(inlineNotice(
            QStringLiteral("Connection problem"), problem->message,
            problem->kind == ServerFailureKind::authRejected ? NoticeSeverity::Error : NoticeSeverity::Warning));
    }
    // The type affects the URL placeholder and the token note as well as the draft, hence the
    // redraw after the setter.
    type_ = comboBox(draft_.serverType(), comboOptions(offeredServerTypes()), [this](const QString& type) {
        draft_.setServerType(type);
        refresh();
    });
    name_ = new QLineEdit(draft_.name());
    name_->setObjectName(QStringLiteral("editServerName"));
    url_ = new QLineEdit(draft_.url());
    // Unlike the other inputs this one starts empty instead of showing a stored value. The draft
    // hears of a token only once the user types here, which is what the placeholder's promise
    // about a blank field rests on.
    token_ = new QLineEdit;
    token_->setEchoMode(QLineEdit::Password);
    token_->setPlaceholderText(QStringLiteral("Leave blank to keep the current token"));
    tokenNote_ = toneLabel({}, 12, TextTone::Secondary);
    prefix_ = new QLineEdit(draft_.mediaPathPrefix());
    prefix_->setPlaceholderText(QStringLiteral("Server media path prefix (optional)"));
    local_ = new QCheckBox(QStringLiteral("Connection is on a private/local network"));
    local_->setChecked(draft_.isLocal());
    metadata_ = new QCheckBox(QStringLiteral("Use server metadata for matching"));
    metadata_->setChecked(draft_.useServerMetadata());
    selfSigned_ = new QCheckBox(QStringLiteral("Allow self-signed / untrusted certificate"));
    selfSigned_->setChecked(draft_.allowSelfSignedCert());
    selfSignedWarning_ =
        toneLabel(QStringLiteral("Skips certificate validation for this server. Only enable for a server you control."),
                  12, TextTone::Accent);
    test_ = secondaryButton(QStringLiteral("Test connection"));

    column->addWidget(new LabelledField(QStringLiteral("Type"), type_));
    column->addWidget(new LabelledField(QStringLiteral("Name"), name_));
    column->addWidget(new LabelledField(QStringLiteral("URL"), url_));
    column->addWidget(new LabelledField(QStringLiteral("Token"), token_));
    column->addWidget(tokenNote_);
    column->addSpacing(10);
    column->addWidget(new LabelledField(QStringLiteral("Media path prefix"), prefix_));
    column->addWidget(toneLabel(QStringLiteral("Maps the server's file paths to your local paths for the Match "
                                               "Checker. Leave blank if they already match."),
                                12, TextTone::Secondary));
    column->addSpacing(10);
    column->addWidget(new LabelledField(QStringLiteral("Local network"), local_));
    column->addWidget(new LabelledField(QStringLiteral("Server metadata"), metadata_));
    column->addWidget(new LabelledField(QStringLiteral("Certificate"), selfSigned_));
    column->addWidget(selfSignedWarning_);
    column->addWidget(test_, 0, Qt::AlignLeft);
    // A layout of its own keeps the place under the test button, so a notice that is replaced
    // again and again does not end up below the stretch.
    resultSlot_ = new QVBoxLayout;
    column->addLayout(resultSlot_);
    column->addStretch(1);

    auto* cancel = secondaryButton(QStringLiteral("Cancel"));
    save_ = new PrimaryButton(QStringLiteral("Save changes"));
    reason_ = toneLabel({}, 12, TextTone::Secondary);
    auto* actions = new QHBoxLayout;
    actions->addWidget(reason_, 1);
    actions->addWidget(cancel);
    actions->addWidget(save_);
    auto* outer = new QVBoxLayout(this);
    // Only the form scrolls; the save reason and the buttons sit outside the pane and stay in view
    // however long the form gets.
    outer->addWidget(new ScrollPane(content), 1);
    outer->addLayout(actions);
    resize(560, 640);

    // `textEdited` fires for the user's typing but not for `setText()`, so filling a field from
    // code would not reach the draft. The check boxes use `toggled`, which does fire on
    // `setChecked()`; they are connected after their start values are set, so opening the dialog
    // writes nothing back.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { draft_.setName(text); });
    connect(url_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.setUrl(text);
        refresh();
    });
    connect(token_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.setToken(text);
        refresh();
    });
    connect(prefix_, &QLineEdit::textEdited, this, [this](const QString& text) { draft_.setMediaPathPrefix(text); });
    connect(local_, &QCheckBox::toggled, this, [this](bool on) { draft_.setIsLocal(on); });
    connect(metadata_, &QCheckBox::toggled, this, [this](bool on) { draft_.setUseServerMetadata(on); });
    // The redraw shows or hides the certificate warning and lets the save button and its reason
    // follow the draft.
    connect(selfSigned_, &QCheckBox::toggled, this, [this](bool on) {
        draft_.setAllowSelfSignedCert(on);
        refresh();
    });
    connect(test_, &QPushButton::clicked, this, &EditServerDialog::runTest);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both conditions are checked again at the click, so a caller that sees the dialog accepted
    // finds a value in `result()`.
    connect(save_, &QPushButton::clicked, this, [this] {
        if (draft_.canSave() && draft_.result()) accept();
    });
    refresh();
}

// The draft is marked as testing and drawn before the call goes out, so that an answer given at
// once, inside `testCall_`, is still handled after the start and not overwritten by it.
void EditServerDialog::runTest() {
    draft_.testStarted();
    refresh();
    // The answer may come after the dialog has been closed and destroyed. The `QPointer` becomes
    // null then and the answer is dropped; capturing `this` instead would leave a dangling
    // pointer. The answer changes widgets, so it has to be delivered on the GUI thread.
    QPointer<EditServerDialog> self(this);
    testCall_(draft_.testDraft(), [self](const std::optional<ServerFailure>& failure) {
        if (!self) return;
        self->draft_.testAnswered(failure);
        self->refresh();
    });
}

// Redraws from the draft alone and keeps no state besides the current notice, so it can be called
// after any change and as often as needed. It does not write to the input fields' text, so the
// cursor and the typing are left alone.
void EditServerDialog::refresh() {
    const QString type = draft_.serverType();
    url_->setPlaceholderText(serverFormTexts(type).urlPlaceholder);
    tokenNote_->setText(tokenNoteFor(type));
    selfSignedWarning_->setVisible(draft_.allowSelfSignedCert());
    // The button is disabled while a test runs, which keeps a second click from starting another
    // one before the first is answered.
    const bool testing = draft_.testState() == ConnectionTestState::testing;
    test_->setText(testing ? QStringLiteral("Testing…") : QStringLiteral("Test connection"));
    test_->setEnabled(!testing);
    // `deleteLater()` removes the old notice only once control is back in the event loop. The
    // pointer is cleared right away so that `resultNotice()` does not hand out a dying widget and
    // the next redraw does not delete it twice.
    if (resultNotice_) {
        resultNotice_->deleteLater();
        resultNotice_ = nullptr;
    }
    if (const auto message = draft_.testMessage()) {
        const bool passed = draft_.testState() == ConnectionTestState::passed;
        // A passed test gives Success; a failed one gives Error if the server rejected the
        // credentials and Warning otherwise. The constructor grades the problem known at opening
        // by the same rule.
        const NoticeSeverity severity = passed                  ? NoticeSeverity::Success
                                        : draft_.authRejected() ? NoticeSeverity::Error
                                                                : NoticeSeverity::Warning;
        resultNotice_ = inlineNotice(passed ? QStringLiteral("Connection OK") : QStringLiteral("Connection failed"),
                                     *message, severity);
        resultSlot_->addWidget(resultNotice_);
    }
    save_->setEnabled(draft_.canSave());
    reason_->setText(draft_.saveBlockedReason());
}

ApiKeyStepsDialog::ApiKeyStepsDialog(const QString& label, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Create a ") + label + QStringLiteral(" API key"));
    // The steps contain arrows outside ASCII, which is why they are decoded with `fromUtf8` below;
    // a Latin-1 conversion would garble them.
    static const char* const kSteps[] = {
        "Open your server's web interface and sign in as an administrator.",
        "Open the Dashboard (hamburger menu → Administration → Dashboard).",
        "In the left menu, under Advanced, click API Keys.",
        "Click the + button, name the key (e.g. \"Velmora\"), and click OK.",
        "Copy the generated key and paste it into the API key field here.",
    };
    auto* column = new QVBoxLayout(this);
    int number = 1;
    for (const char* step : kSteps) {
        // Number and text are separate labels, aligned at the top, so a step that wraps keeps its
        // number beside its first line. The counter starts at 1 and rises after use, giving "1."
        // to "5.".
        auto* line = new QHBoxLayout;
        line->addWidget(toneLabel(QString::number(number++) + QLatin1Char('.'), 13, TextTone::Primary, 700), 0,
                        Qt::AlignTop);
        line->addWidget(toneLabel(QString::fromUtf8(step), 13, TextTone::Primary), 1);
        column->addLayout(line);
    }
    column->addWidget(
        toneLabel(QStringLiteral("Tip: the API Keys page is usually at <your-server>/web/#/dashboard/keys."), 12,
                  TextTone::Secondary));
    auto* close = secondaryButton(QStringLiteral("Close"));
    column->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The kind of help comes from `tokenHelpFor()`, and this function only carries it out. The switch
// has no default case, so compilers that check enum switches can point out a kind added later.
void openTokenHelp(QWidget* over, const QString& serverType) {
    const TokenHelp help = tokenHelpFor(serverType);
    switch (help.kind) {
        case TokenHelpKind::apiKeySteps: {
            // `exec()` returns only after the dialog is closed, so a local object is enough. Its
            // result is ignored because there is nothing to confirm.
            ApiKeyStepsDialog dialog(help.label, over);
            dialog.exec();
            return;
        }
        case TokenHelpKind::webPage:
            QDesktopServices::openUrl(help.page);
            return;
        case TokenHelpKind::none:
            return;
    }
}

}  // namespace vlx::servers
