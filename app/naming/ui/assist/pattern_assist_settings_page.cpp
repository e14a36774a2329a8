/*
 * Builds the Pattern Assist settings page and runs its slow work through calls_, so that reading,
 * testing and saving happen away from the widgets. The constructor lays out the sections hidden
 * behind a progress ring, and showLoaded fills and reveals them once the read ends. After that the
 * fields are the working copy, while stored_ holds the values last read or saved. A passed
 * connection test records its endpoint in lastPassedEndpoint_, which save() hands to the check
 * that decides whether saving may start. Online mode is separate from loading: refreshOnlineState
 * decides whether the sections can be used.
 */
#include "app/naming/ui/assist/pattern_assist_settings_page.h"

#include "app/core/online_mode.h"
#include "app/naming/assist/llm/assist_settings_form.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

const QString kSaveLabel = QStringLiteral("Save");
const QString kTestLabel = QStringLiteral("Test connection");
const QString kNoSecureStore = QStringLiteral("The secure store is not available");

// The Pattern Assist mark: a four-pointed spark.
QPixmap sparkPixmap(const QColor& colour, int size, qreal ratio) {
    // The tips lie at (12,2), (22,12), (12,22) and (2,12) around the centre (12,12). Each curve's
    // control point is one unit from the centre on both axes, such as (13,11), which pulls the
    // sides inwards and makes the points sharp.
    return gridGlyphPixmap(size, ratio, [&colour](QPainter& painter) {
        QPainterPath spark;
        spark.moveTo(12, 2);
        spark.quadTo(13, 11, 22, 12);
        spark.quadTo(13, 13, 12, 22);
        spark.quadTo(11, 13, 2, 12);
        spark.quadTo(11, 11, 12, 2);
        painter.fillPath(spark, colour);
    });
}

QLineEdit* lineBox(const QString& objectName, const QString& placeholder) {
    auto* box = new QLineEdit;
    box->setObjectName(objectName);
    box->setPlaceholderText(placeholder);
    return box;
}

// Told only while the page is shown: a test or save that ends after the user
// moved on says nothing over the next page.
void showSettingsNotice(QWidget* context, const QString& title, NoticeSeverity severity) {
    if (!context->isVisible()) return;
    NoticeHost::of(context)->show(NoticeSpec{title, nullptr, severity});
}

}  // namespace

// calls_ takes its runner from services_, not from the parameter, which has already been moved
// from. This relies on services_ being declared before calls_ in the class, since members are
// initialised in declaration order.
PatternAssistSettingsPage::PatternAssistSettingsPage(PatternAssistSettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("pattern-assist-settings-page"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(0);
    column->addWidget(settingsPageHeader(QStringLiteral("Pattern Assist"),
                                         QStringLiteral("Configure an optional LLM endpoint for regex suggestions and "
                                                        "multi-turn refinement. Offline pattern engines still work "
                                                        "without any of this."),
                                         &sparkPixmap));
    column->addSpacing(12);
    auto* ring = new ProgressRing(24, 2.5);
    ring->setObjectName(QStringLiteral("pattern-assist-loading"));
    loading_ = ring;
    column->addWidget(loading_, 0, Qt::AlignLeft);
    warning_ = offlineWarning();
    column->addWidget(warning_);
    instructionsCard_ = instructionsSection();
    column->addWidget(instructionsCard_);
    serviceCard_ = serviceSection();
    column->addWidget(serviceCard_);
    column->addStretch(1);
    // The sections stay hidden until the read ends. Otherwise a user could type into fields that
    // showLoaded is about to overwrite.
    instructionsCard_->hide();
    serviceCard_->hide();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));

    // Must come after the sections and the warning are built, because it uses their pointers.
    refreshOnlineState();
    // The background part captures the two store pointers by value and not the page, so it touches
    // no widget. Both stores must outlive the call. The second function receives the result and
    // updates the page.
    calls_.run<Result<AgentAiSettings>>(
        [settings = services_.settings, secrets = services_.secrets](std::stop_token) {
            // Checked before the dereference below, so a null secret store becomes an ordinary
            // error that showLoaded puts in the status line.
            if (secrets == nullptr) return Result<AgentAiSettings>(tl::unexpect, kNoSecureStore);
            return readAgentAiSettings(*settings, *secrets);
        },
        [this](const Result<AgentAiSettings>& read) { showLoaded(read); });
}

QWidget* PatternAssistSettingsPage::offlineWarning() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("pattern-assist-offline-warning"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(QStringLiteral("Online mode is off"), 14, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("LLM calls are blocked while offline, so this whole section is "
                                               "disabled. The offline prediction and keyword engines keep working "
                                               "regardless."),
                                13, TextTone::Secondary));
    QPushButton* enable = secondaryButton(QStringLiteral("Enable online mode"));
    enable->setObjectName(QStringLiteral("pattern-assist-enable-online"));
    connect(enable, &QPushButton::clicked, this, [this] { enableOnlineMode(); });
    column->addWidget(enable, 0, Qt::AlignLeft);
    auto* spaced = new QWidget;
    auto* below = new QVBoxLayout(spaced);
    below->setContentsMargins(0, 0, 0, 12);
    below->addWidget(surfacePanel(box));
    return spaced;
}

QWidget* PatternAssistSettingsPage::instructionsSection() {
    instructions_ = new QPlainTextEdit;
    instructions_->setObjectName(QStringLiteral("pattern-assist-instructions"));
    instructions_->setPlaceholderText(QStringLiteral("Optional instructions for the rename agent…"));
    // Tab moves to the next control instead of inserting a tab character, so the page can be
    // walked through by keyboard.
    instructions_->setTabChangesFocus(true);
    instructions_->setFixedHeight(96);
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Agent instructions"),
                                   {instructions_});
}

QWidget* PatternAssistSettingsPage::serviceSection() {
    auto* presets = new QWidget;
    auto* presetRow = new QHBoxLayout(presets);
    presetRow->setContentsMargins(0, 0, 0, 8);
    const auto& all = endpointPresets();
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        QPushButton* button = secondaryButton(all[i].label);
        button->setObjectName(QStringLiteral("pattern-assist-preset-%1").arg(i));
        // The button remembers its index, not the preset, and applyPreset looks the preset up
        // again. The list must therefore keep its order while the page exists.
        connect(button, &QPushButton::clicked, this, [this, i] { applyPreset(i); });
        presetRow->addWidget(button);
    }
    presetRow->addStretch(1);

    endpoint_ = lineBox(QStringLiteral("pattern-assist-endpoint"), QString::fromLatin1(kOpenAiChatEndpoint));
    apiKey_ = lineBox(QStringLiteral("pattern-assist-api-key"), QStringLiteral("Leave empty for local Ollama"));
    // Masks the key on screen; text() still returns the real characters, which the test and the
    // save rely on.
    apiKey_->setEchoMode(QLineEdit::Password);
    model_ = lineBox(QStringLiteral("pattern-assist-model"), QStringLiteral("gpt-4o-mini, llama3.2, mistral, …"));

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 4, 0, 0);
    save_ = new PrimaryButton(kSaveLabel);
    save_->setObjectName(QStringLiteral("pattern-assist-save"));
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    test_ = secondaryButton(kTestLabel);
    test_->setObjectName(QStringLiteral("pattern-assist-test"));
    connect(test_, &QPushButton::clicked, this, [this] { testConnection(); });
    buttonRow->addWidget(save_);
    buttonRow->addWidget(test_);
    buttonRow->addStretch(1);

    status_ = toneLabel(QString(), 12, TextTone::Secondary);
    status_->setObjectName(QStringLiteral("pattern-assist-status"));
    // The label also shows error texts that come from elsewhere. Plain text keeps any markup in
    // them from being rendered, and the mouse selection below lets the user copy them.
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->hide();

    return new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Optional AI service"),
                                   {presets, new LabelledField(QStringLiteral("Endpoint"), endpoint_),
                                    new LabelledField(QStringLiteral("API key"), apiKey_),
                                    new LabelledField(QStringLiteral("Model"), model_), buttons, status_});
}

// Ends the loading state whatever the result. After a failed read the sections still appear, with
// empty fields and stored_ at its default values, and the reason stands in the status line.
void PatternAssistSettingsPage::showLoaded(const Result<AgentAiSettings>& read) {
    loading_->hide();
    instructionsCard_->show();
    serviceCard_->show();
    if (!read) {
        setStatusMessage(QStringLiteral("Could not read the Pattern Assist settings: ") + read.error());
        return;
    }
    stored_ = *read;
    instructions_->setPlainText(stored_.instructions);
    // An absent value and an empty one look the same in a field; the difference survives only in
    // stored_.
    endpoint_->setText(stored_.endpoint.value_or(QString()));
    apiKey_->setText(stored_.apiKey.value_or(QString()));
    model_->setText(stored_.model.value_or(QString()));
}

// Collects the fields into a plain state, lets applyEndpointPreset change it, and copies the
// result back. Nothing is written to the settings here; that still takes save().
void PatternAssistSettingsPage::applyPreset(int index) {
    const EndpointPreset& preset = endpointPresets().at(index);
    AssistSettingsPageState state{
        {instructions_->toPlainText(), endpoint_->text(), apiKey_->text(), model_->text()}, stored_, status_->text()};
    // A preset without a key of its own passes on the key already typed, so choosing it does not
    // hand over an empty one.
    applyEndpointPreset(state, preset.apiKey.value_or(apiKey_->text()), preset.endpoint, preset.model);
    endpoint_->setText(state.fields.endpoint);
    apiKey_->setText(state.fields.apiKey);
    model_->setText(state.fields.model);
    setStatusMessage(state.statusMessage);
}

void PatternAssistSettingsPage::testConnection() {
    // One test at a time: the flag stays set until the result arrives. It is set after the
    // endpoint check below, so a refused attempt leaves the button usable.
    if (testing_) return;
    const QString endpoint = endpoint_->text().trimmed();
    if (endpoint.isEmpty()) {
        showSettingsNotice(this, QStringLiteral("Set an endpoint URL first"), NoticeSeverity::Warning);
        return;
    }
    testing_ = true;
    test_->setEnabled(false);
    test_->setText(QStringLiteral("Testing…"));
    // Clears and hides the message of an earlier test, so that it is not taken for the result of
    // this one.
    setStatusMessage(QString());
    const QString key = apiKey_->text().trimmed();
    // A blank model field tests the default model. The field itself is left blank.
    const QString model =
        model_->text().trimmed().isEmpty() ? QString::fromLatin1(kDefaultLlmModel) : model_->text().trimmed();
    // The test works on copies taken at the click. If the user tests one address and types another
    // while waiting, the address that was tested is the one recorded as passed.
    calls_.run<std::optional<QString>>(
        [settings = services_.settings, limits = services_.testLimits, key, endpoint, model](std::stop_token) {
            return testLlmEndpoint(*settings, HttpClient(), key, endpoint, model, limits);
        },
        [this, endpoint](const std::optional<QString>& failure) {
            // The result is the failure text, and no value means success. Success therefore
            // empties the status line, which also hides it.
            setStatusMessage(failure.value_or(QString()));
            if (!failure) lastPassedEndpoint_ = endpoint;
            showSettingsNotice(this,
                               failure ? QStringLiteral("Connection failed") : QStringLiteral("Connection successful"),
                               failure ? NoticeSeverity::Error : NoticeSeverity::Success);
            testing_ = false;
            test_->setEnabled(true);
            test_->setText(kTestLabel);
        });
}

void PatternAssistSettingsPage::save() {
    if (saving_) return;
    // Uses the current field text, so an endpoint edited after its test is judged as it stands
    // now. A refusal returns before saving_ is set, leaving the button enabled.
    if (const auto allowed = checkSaveAllowed(endpoint_->text(), lastPassedEndpoint_); !allowed) {
        showSettingsNotice(this, allowed.error(), NoticeSeverity::Warning);
        return;
    }
    saving_ = true;
    save_->setEnabled(false);
    save_->setText(QStringLiteral("Saving…"));
    // A snapshot shared by the write and by the continuation. Edits made while saving are not part
    // of it, so stored_ ends up with what was written and not with what the fields show by then.
    const AgentAiSettings values =
        agentAiSettingsFromFields({instructions_->toPlainText(), endpoint_->text(), apiKey_->text(), model_->text()});
    calls_.run<Result<void>>(
        [settings = services_.settings, secrets = services_.secrets, values](std::stop_token) {
            if (secrets == nullptr) return Result<void>(tl::unexpect, kNoSecureStore);
            return saveAgentAiSettings(*settings, *secrets, values);
        },
        [this, values](const Result<void>& saved) {
            if (saved) {
                stored_ = values;
                showSettingsNotice(this, QStringLiteral("Pattern Assist settings saved"), NoticeSeverity::Success);
            } else {
                showSettingsNotice(this, QStringLiteral("Save failed: ") + saved.error(), NoticeSeverity::Error);
            }
            // Reset after success and failure alike, so a failed save can be tried again.
            saving_ = false;
            save_->setEnabled(true);
            save_->setText(kSaveLabel);
        });
}

void PatternAssistSettingsPage::enableOnlineMode() {
    // The callback may be left empty, and calling an empty std::function throws. The state is then
    // read back from the settings instead of being assumed, so the warning stays if the mode did
    // not change.
    if (services_.enableOnlineMode) services_.enableOnlineMode();
    refreshOnlineState();
}

void PatternAssistSettingsPage::refreshOnlineState() {
    // Dereferences the settings pointer without a test, so the page needs a settings store from
    // the moment it is built, unlike the secret store.
    const bool online = readUseOnlineMode(*services_.settings);
    warning_->setVisible(!online);
    for (QWidget* section : {instructionsCard_, serviceCard_}) {
        section->setEnabled(online);
        // Passing a null effect removes the one installed before, which brings a section back to
        // full opacity. When offline, each section needs its own effect object, as a widget takes
        // ownership of its effect and one cannot be shared.
        QGraphicsOpacityEffect* dim = nullptr;
        if (!online) {
            dim = new QGraphicsOpacityEffect(section);
            dim->setOpacity(0.5);
        }
        section->setGraphicsEffect(dim);
    }
}

void PatternAssistSettingsPage::setStatusMessage(const QString& message) {
    status_->setText(message);
    // An empty message hides the label, so it takes no room in the layout.
    status_->setVisible(!message.isEmpty());
}

}  // namespace vlx
