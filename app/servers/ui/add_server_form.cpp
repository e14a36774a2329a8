/*
 * Builds the form for adding a server and keeps it in step with the values held by
 * ServerIntegrationsState. An edit goes from its control into form() at once, so the add button
 * hands over no values and just calls addServer(). In the other direction, formReset makes
 * showForm copy the stored texts and check marks back into the controls. The state is kept by
 * reference and must outlive this widget.
 */
#include "app/servers/ui/add_server_form.h"

#include "app/servers/server_integrations_state.h"
#include "app/servers/server_records.h"
#include "app/servers/server_type_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::servers {

AddServerForm::AddServerForm(ServerIntegrationsState& state, std::function<void(const QString& type)> openTokenHelp,
                             QWidget* parent)
    : QWidget(parent), state_(state) {
    AddServerFormValues& form = state_.form();
    // The callback stores the type first, because showTypeTexts reads it back from the form. It
    // reaches url_, example_, token_ and tokenHelp_, which are created further down, so it must
    // not run before they exist.
    type_ = comboBox(form.serverType, comboOptions(offeredServerTypes()), [this](const QString& type) {
        state_.form().serverType = type;
        showTypeTexts();
    });
    type_->setObjectName(QStringLiteral("serverType"));
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("serverName"));
    name_->setPlaceholderText(QStringLiteral("Optional — defaults to \"<TYPE> Server\""));
    url_ = new QLineEdit;
    url_->setObjectName(QStringLiteral("serverUrl"));
    example_ = toneLabel({}, 12, TextTone::Secondary);
    token_ = new QLineEdit;
    token_->setObjectName(QStringLiteral("serverToken"));
    token_->setEchoMode(QLineEdit::Password);
    tokenHelp_ = new LinkButton({});
    local_ = new QCheckBox(QStringLiteral("Connection is on a private/local network"));
    metadata_ = new QCheckBox(QStringLiteral("Use server metadata for matching"));
    prefix_ = new QLineEdit;
    prefix_->setPlaceholderText(QStringLiteral("e.g. /media/tv or /mnt/share"));
    selfSigned_ = new QCheckBox(QStringLiteral("Allow self-signed / untrusted certificate"));
    selfSignedWarning_ = toneLabel(
        QStringLiteral("Skips certificate validation for this server. Only enable for a server you control — it "
                       "exposes the connection to interception on an untrusted network. Prefer a valid certificate "
                       "or reverse proxy where you can."),
        12, TextTone::Accent);
    add_ = new PrimaryButton(QStringLiteral("Add server"));

    auto* column = new QVBoxLayout;
    column->addWidget(new LabelledField(QStringLiteral("Type"), type_));
    column->addWidget(new LabelledField(QStringLiteral("Name"), name_));
    column->addWidget(new LabelledField(QStringLiteral("URL"), url_));
    column->addWidget(example_);
    column->addSpacing(10);
    column->addWidget(new LabelledField(QStringLiteral("Token"), token_));
    column->addWidget(tokenHelp_, 0, Qt::AlignLeft);
    column->addWidget(new LabelledField(QStringLiteral("Local network"), local_));
    column->addWidget(new LabelledField(QStringLiteral("Server metadata"), metadata_));
    column->addWidget(new LabelledField(QStringLiteral("Media path prefix"), prefix_));
    column->addWidget(
        toneLabel(QStringLiteral(
                      "Maps the folder this server reports to the matching folder on this computer so the Match "
                      "Checker can line them up. Works for any folder — TV, movies, or mixed media. Enter the leading "
                      "part of the path as the server reports it; for example if the server lists /media/tv/... but "
                      "your files live in /home/you/Library/TV, enter /media/tv here. Leave blank if the paths already "
                      "match. You can also set this later from the Match Checker."),
                  12, TextTone::Secondary));
    column->addWidget(new LabelledField(QStringLiteral("Certificate"), selfSigned_));
    column->addWidget(selfSignedWarning_);
    column->addWidget(add_, 0, Qt::AlignLeft);
    auto* body = new QWidget;
    // Setting the layout gives the controls added above their parent. When showForm later makes
    // the warning visible, it therefore appears inside the form and not as a window of its own.
    body->setLayout(column);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Add a server"), {body}));

    // textEdited fires for typing but not for setText, so showForm can refill the text fields
    // without these handlers writing anything back.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.form().name = text; });
    connect(url_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.form().url = text; });
    connect(token_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.form().token = text; });
    connect(prefix_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.form().mediaPathPrefix = text; });
    // Unlike textEdited, toggled also fires when setChecked changes the box. During showForm this
    // writes back the value just read from the form, which changes nothing.
    connect(local_, &QCheckBox::toggled, this, [this](bool on) { state_.form().isLocal = on; });
    connect(metadata_, &QCheckBox::toggled, this, [this](bool on) { state_.form().useServerMetadata = on; });
    connect(selfSigned_, &QCheckBox::toggled, this, [this](bool on) {
        state_.form().allowSelfSignedCert = on;
        selfSignedWarning_->setVisible(on);
    });
    // The type is read at the click, so the help follows the current choice. The function is
    // called without an empty check and must be set.
    connect(tokenHelp_, &QPushButton::clicked, this,
            [this, openTokenHelp = std::move(openTokenHelp)] { openTokenHelp(state_.form().serverType); });
    connect(add_, &QPushButton::clicked, this, [this] { state_.addServer(); });
    connect(&state_, &ServerIntegrationsState::formReset, this, &AddServerForm::showForm);
    // Disabling the button while a save runs keeps a second click from calling addServer() again.
    connect(&state_, &ServerIntegrationsState::changed, this, [this] {
        add_->setText(state_.saving() ? QStringLiteral("Saving…") : QStringLiteral("Add server"));
        add_->setEnabled(!state_.saving());
    });
    // The first fill is done by hand, since formReset is connected only just above. It also sets
    // the texts that depend on the type, which are blank until now.
    showForm();
}

// Changes hints, never values: a URL or token already typed survives a change of type. The
// placeholders disappear once a field has text, while the example line and the help link stay
// readable.
void AddServerForm::showTypeTexts() {
    const QString type = state_.form().serverType;
    const ServerFormTexts texts = serverFormTexts(type);
    url_->setPlaceholderText(texts.urlPlaceholder);
    example_->setText(QStringLiteral("Example: ") + texts.example);
    token_->setPlaceholderText(texts.tokenPlaceholder);
    tokenHelp_->setText(QStringLiteral("How to find your ") + serverLabel(type) + QStringLiteral(" token →"));
}

void AddServerForm::showForm() {
    const AddServerFormValues& form = state_.form();
    name_->setText(form.name);
    url_->setText(form.url);
    token_->setText(form.token);
    prefix_->setText(form.mediaPathPrefix);
    local_->setChecked(form.isLocal);
    metadata_->setChecked(form.useServerMetadata);
    selfSigned_->setChecked(form.allowSelfSignedCert);
    // Set directly because setChecked emits toggled only on a change. A new box is unchecked, so
    // with allowSelfSignedCert false no signal comes, and without this line the warning would stay
    // visible.
    selfSignedWarning_->setVisible(form.allowSelfSignedCert);
    showTypeTexts();
}

}  // namespace vlx::servers
