/*
 * Builds a dialog for one notification endpoint as a stack of blocks around a single EndpointForm,
 * form_. The constructor fills the form first, then the blocks take their starting values from it.
 * From then on the widgets write back into the form as the user types, ticks or picks. Choices
 * that change what is visible also call showFieldsOfType(), which derives the whole display from
 * the form. submit() checks the form and turns it into result_ before it accepts the dialog.
 */
#include "app/automation/ui/endpoint_editor_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

// These keys are both the combo box values and what form_.type is compared with, so a changed key
// has to match the type text stored in endpoints.
const QString kWebhook = QStringLiteral("webhook");
const QString kNtfy = QStringLiteral("ntfy");
const QString kSmtp = QStringLiteral("smtp");

// A caption over its control.
QWidget* captioned(QLabel* caption, QWidget* control) {
    // The block starts without a parent and takes over caption and control through its layout.
    // Hiding the returned block hides both, which is why showFieldsOfType() works on blocks and
    // not on the bare fields.
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(caption);
    column->addWidget(control);
    return block;
}

// For captions that stay as they are. A caption whose text changes later is created by the caller,
// who keeps the pointer and uses the QLabel overload.
QWidget* captioned(const QString& caption, QWidget* control) {
    return captioned(toneLabel(caption, 12, TextTone::Secondary), control);
}

// Stacks the parts in list order under one widget, so a whole set of fields can be shown or hidden
// with one call. A part hidden on its own leaves no gap, as Qt layouts skip hidden widgets.
QWidget* group(const QList<QWidget*>& parts) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (QWidget* part : parts) column->addWidget(part);
    return box;
}

// Any other mode gets the header caption, including "none", where the text is not seen because the
// credential block is hidden.
QString credentialCaption(const QString& mode) {
    if (mode == QLatin1String("basic")) return QStringLiteral("Credentials (username:password)");
    if (mode == QLatin1String("bearer")) return QStringLiteral("Bearer token");
    return QStringLiteral("Header value");
}

}  // namespace

// An empty `now` is replaced by the system clock, so submit() can call now_ without a check.
EndpointEditorDialog::EndpointEditorDialog(const std::optional<EndpointWithSecrets>& edited, QWidget* parent,
                                           std::function<qint64()> now)
    : QDialog(parent), now_(now ? std::move(now) : [] { return QDateTime::currentMSecsSinceEpoch(); }) {
    setObjectName(QStringLiteral("endpointEditorDialog"));
    // Must come before the blocks are built: they copy their starting values out of form_, and
    // isEdit() decides the title, the password caption, the button text and whether the type is
    // locked.
    if (edited) form_ = endpointFormForEditing(*edited);
    setWindowTitle(form_.isEdit() ? QStringLiteral("Edit endpoint") : QStringLiteral("Add notification endpoint"));
    setMaximumSize(560, 700);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);
    column->addWidget(typeBlock());
    column->addWidget(urlBlock());
    column->addWidget(webhookBlock());
    column->addWidget(ntfyBlock());
    column->addWidget(smtpBlock());
    column->addWidget(divider());
    column->addWidget(privacyBlock());
    column->addWidget(divider());
    column->addWidget(eventsBlock());
    column->addStretch();

    // Rejecting leaves result_ empty, since submit() is the one place that sets it.
    auto* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("endpointCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* save = new PrimaryButton(form_.isEdit() ? QStringLiteral("Save") : QStringLiteral("Add"));
    save->setObjectName(QStringLiteral("endpointSave"));
    connect(save, &QPushButton::clicked, this, &EndpointEditorDialog::submit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    // The buttons sit outside the scroll pane, so they stay in reach when the fields are taller
    // than the maximum height of the dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ScrollPane(body), 1);
    layout->addLayout(buttons);
    // Comes last because it uses the block, caption and field pointers that the block methods set;
    // they are null until then. It also gives the URL and credential captions and the privacy note
    // their first text.
    showFieldsOfType();
}

// Takes a pointer to a QString member, so one method serves all the text fields. The form gives
// the field its first text, after which changes flow from field to form alone: assigning to the
// member later would not update what is shown.
QLineEdit* EndpointEditorDialog::boundField(const QString& objectName, QString EndpointForm::*member,
                                            const QString& placeholder, bool hidden) {
    auto* field = new QLineEdit(form_.*member);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    if (hidden) field->setEchoMode(QLineEdit::Password);
    connect(field, &QLineEdit::textChanged, this, [this, member](const QString& text) { form_.*member = text; });
    return field;
}

QWidget* EndpointEditorDialog::typeBlock() {
    auto* type = comboBox(form_.type,
                          comboOptions({{kWebhook, QStringLiteral("Webhook")},
                                        {kNtfy, QStringLiteral("ntfy push")},
                                        {kSmtp, QStringLiteral("SMTP email")}}),
                          [this](const QString& value) {
                              // The type is stored first, because showFieldsOfType() reads it from
                              // the form. Text typed for the previous type is left in its own
                              // members.
                              form_.type = value;
                              showFieldsOfType();
                          });
    type->setObjectName(QStringLiteral("endpointType"));
    if (!form_.isEdit()) return captioned(QStringLiteral("Type"), type);
    // An existing endpoint keeps its type, so the box is disabled and a note below explains why.
    type->setEnabled(false);
    return group({captioned(QStringLiteral("Type"), type),
                  toneLabel(QStringLiteral("Type cannot be changed after creation — remove and re-add to switch "
                                           "backends."),
                            11, TextTone::Muted)});
}

// Webhook and ntfy share this one field and form_.url, so a URL typed for one is still there after
// switching to the other. Caption and placeholder start empty and are filled by
// showFieldsOfType().
QWidget* EndpointEditorDialog::urlBlock() {
    urlField_ = boundField(QStringLiteral("endpointUrl"), &EndpointForm::url, {});
    urlCaption_ = toneLabel({}, 12, TextTone::Secondary);
    url_ = captioned(urlCaption_, urlField_);
    return url_;
}

QWidget* EndpointEditorDialog::webhookBlock() {
    auto* hmac = new QCheckBox(QStringLiteral("Sign with HMAC-SHA256"));
    hmac->setObjectName(QStringLiteral("endpointHmac"));
    // Set before the signal is connected: a toggle here would otherwise run showFieldsOfType()
    // while the pointers to later blocks are still null. The redaction box in privacyBlock()
    // follows the same order.
    hmac->setChecked(form_.hmacEnabled);
    connect(hmac, &QCheckBox::toggled, this, [this](bool on) {
        form_.hmacEnabled = on;
        showFieldsOfType();
    });
    hmacSecret_ = captioned(QStringLiteral("HMAC secret"),
                            boundField(QStringLiteral("endpointHmacSecret"), &EndpointForm::hmacSecret,
                                       QStringLiteral("Paste the shared secret"), true));
    auto* auth = comboBox(form_.authMode,
                          comboOptions({{QStringLiteral("none"), QStringLiteral("None")},
                                        {QStringLiteral("bearer"), QStringLiteral("Bearer token")},
                                        {QStringLiteral("basic"), QStringLiteral("Basic auth")},
                                        {QStringLiteral("header"), QStringLiteral("Custom header")}}),
                          [this](const QString& value) {
                              form_.authMode = value;
                              showFieldsOfType();
                          });
    auth->setObjectName(QStringLiteral("endpointAuthMode"));
    headerName_ = captioned(
        QStringLiteral("Header name"),
        boundField(QStringLiteral("endpointHeaderName"), &EndpointForm::authHeaderName, QStringLiteral("X-Api-Key")));
    // One credential field serves the bearer, basic and header modes, so its text survives a
    // change of mode while its caption and placeholder follow the mode.
    credentialField_ = boundField(QStringLiteral("endpointCredential"), &EndpointForm::authCredential, QString(), true);
    credentialCaption_ = toneLabel({}, 12, TextTone::Secondary);
    credential_ = captioned(credentialCaption_, credentialField_);
    webhook_ = group({hmac, hmacSecret_, captioned(QStringLiteral("Authentication"), auth), headerName_, credential_});
    return webhook_;
}

QWidget* EndpointEditorDialog::ntfyBlock() {
    // The options are keyed by text while the form holds a number, so the priority is converted
    // both ways: 4 becomes "4" to pick "4 — high", and choosing that entry gives 4 again.
    auto* priority = comboBox(QString::number(form_.ntfyPriority),
                              comboOptions({{QStringLiteral("1"), QStringLiteral("1 — min")},
                                            {QStringLiteral("2"), QStringLiteral("2 — low")},
                                            {QStringLiteral("3"), QStringLiteral("3 — default")},
                                            {QStringLiteral("4"), QStringLiteral("4 — high")},
                                            {QStringLiteral("5"), QStringLiteral("5 — max")}}),
                              [this](const QString& value) { form_.ntfyPriority = value.toInt(); });
    priority->setObjectName(QStringLiteral("endpointNtfyPriority"));
    ntfy_ = group({captioned(QStringLiteral("Bearer token (optional, for protected topics)"),
                             boundField(QStringLiteral("endpointNtfyToken"), &EndpointForm::ntfyToken,
                                        QStringLiteral("tk_…"), true)),
                   captioned(QStringLiteral("Priority (1 = lowest, 5 = max)"), priority),
                   captioned(QStringLiteral("Tags (optional, comma-separated emoji shortcodes)"),
                             boundField(QStringLiteral("endpointNtfyTags"), &EndpointForm::ntfyTags,
                                        QStringLiteral("warning,floppy_disk")))});
    return ntfy_;
}

// The port is bound as text like the other fields. Nothing restricts it to digits while typing; it
// reaches checkEndpointForm() as entered.
QWidget* EndpointEditorDialog::smtpBlock() {
    const QString password =
        form_.isEdit() ? QStringLiteral("Password (leave blank to keep stored value)") : QStringLiteral("Password");
    smtp_ = group(
        {captioned(QStringLiteral("SMTP host"), boundField(QStringLiteral("endpointSmtpHost"), &EndpointForm::smtpHost,
                                                           QStringLiteral("smtp.example.com"))),
         captioned(QStringLiteral("Port"),
                   boundField(QStringLiteral("endpointSmtpPort"), &EndpointForm::smtpPort, QStringLiteral("587"))),
         captioned(QStringLiteral("Username"), boundField(QStringLiteral("endpointSmtpUser"), &EndpointForm::smtpUser,
                                                          QStringLiteral("notifications@example.com"))),
         captioned(password, boundField(QStringLiteral("endpointSmtpPassword"), &EndpointForm::smtpPassword, {}, true)),
         captioned(QStringLiteral("Send notifications to"),
                   boundField(QStringLiteral("endpointSmtpRecipient"), &EndpointForm::smtpRecipient,
                              QStringLiteral("you@example.com"))),
         toneLabel(QStringLiteral("VLX only supports your own SMTP relay. Don't paste a third-party "
                                  "provider's sending API here."),
                   11, TextTone::Muted)});
    return smtp_;
}

QWidget* EndpointEditorDialog::privacyBlock() {
    auto* redact = new QCheckBox(QStringLiteral("Send filenames only (strip full paths)"));
    redact->setObjectName(QStringLiteral("endpointRedactPaths"));
    redact->setChecked(form_.redactPaths);
    privacyNote_ = toneLabel({}, 11, TextTone::Muted);
    connect(redact, &QCheckBox::toggled, this, [this](bool on) {
        form_.redactPaths = on;
        showFieldsOfType();
    });
    return group({toneLabel(QStringLiteral("Privacy"), 13, TextTone::Primary, 600), redact, privacyNote_});
}

QWidget* EndpointEditorDialog::eventsBlock() {
    QList<QWidget*> parts{toneLabel(QStringLiteral("Subscribed events"), 13, TextTone::Primary, 600)};
    for (NotificationEvent event : kAllNotificationEvents) {
        auto* box = new QCheckBox(notificationEventLabel(event));
        box->setObjectName(QStringLiteral("endpointEvent_") + notificationEventName(event));
        auto& ticked = form_.tickedEvents;
        box->setChecked(std::find(ticked.begin(), ticked.end(), event) != ticked.end());
        // The event is captured by value because the loop variable is gone by the time the box is
        // toggled.
        connect(box, &QCheckBox::toggled, this, [this, event](bool on) {
            auto& events = form_.tickedEvents;
            // Removing the event before adding it keeps it from being listed twice. A box ticked
            // again moves to the end: from A, B, C, unticking and reticking A gives B, C, A.
            events.erase(std::remove(events.begin(), events.end(), event), events.end());
            if (on) events.push_back(event);
        });
        parts << box;
    }
    return group(parts);
}

// Sets every dependent widget from form_ on each call, so it can be run after any change, in any
// order. For "ntfy" the URL block and the ntfy block show, while the webhook and SMTP blocks hide.
void EndpointEditorDialog::showFieldsOfType() {
    const bool isNtfy = form_.type == kNtfy;
    url_->setVisible(form_.type != kSmtp);
    urlCaption_->setText(isNtfy ? QStringLiteral("ntfy URL (https://ntfy.sh/your-topic)")
                                : QStringLiteral("Webhook URL"));
    urlField_->setPlaceholderText(isNtfy ? QStringLiteral("https://ntfy.sh/your-topic")
                                         : QStringLiteral("https://example.com/hooks/vlx"));
    webhook_->setVisible(form_.type == kWebhook);
    // These three blocks lie inside webhook_, so they appear only while it is visible too. With
    // "header" both the name and the credential show, with "bearer" just the credential, with
    // "none" neither.
    hmacSecret_->setVisible(form_.hmacEnabled);
    headerName_->setVisible(form_.authMode == QLatin1String("header"));
    credential_->setVisible(form_.authMode != QLatin1String("none"));
    credentialCaption_->setText(credentialCaption(form_.authMode));
    credentialField_->setPlaceholderText(form_.authMode == QLatin1String("basic")
                                             ? QStringLiteral("user:password")
                                             : QStringLiteral("Paste the secret value"));
    ntfy_->setVisible(isNtfy);
    smtp_->setVisible(form_.type == kSmtp);
    privacyNote_->setText(
        form_.redactPaths
            ? QStringLiteral("Notifications show \"Inception (2010).mkv\" instead of \"/home/you/Movies/Inception "
                             "(2010).mkv\". Recommended for any endpoint that leaves your network.")
            : QStringLiteral("Full paths will be sent. Only do this for endpoints you fully trust (e.g. self-hosted "
                             "webhook on the same LAN)."));
}

void EndpointEditorDialog::submit() {
    // On failure the dialog stays open with the form as typed, so the user can correct it and
    // press the button again.
    if (const Result<void> checked = checkEndpointForm(form_); !checked) {
        auto* text = new QLabel(checked.error());
        text->setObjectName(QStringLiteral("endpointFormError"));
        // Plain text keeps QLabel from reading a message with angle brackets as markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        NoticeHost::of(this)->show(
            {QStringLiteral("Cannot save endpoint"), text, NoticeSeverity::Warning, false, true});
        return;
    }
    // Set before accept(), whose signals may lead a listener straight to result(). The clock is
    // read at this moment, not when the dialog opened.
    result_ = endpointFromForm(form_, now_());
    accept();
}

}  // namespace vlx
