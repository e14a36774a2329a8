/*
 * Runs a modal dialog that turns a description, before/after examples or a pasted pattern into
 * suggested rename rules and hands back the steps of the chosen one. The constructor builds the
 * widgets and then reads the settings through the background runner, which decides whether a
 * language model can be asked. Generating takes the offline answer first and, for a description
 * with an endpoint configured, merges in the model's suggestions when they arrive. Methods change
 * the shared fields (open tab, busy flag, history, suggestions, error) and then call refresh for
 * the controls and, where the list may have changed, showSuggestions for the cards.
 */
#include "app/naming/ui/assist/pattern_assist_dialog.h"

#include "app/core/online_mode.h"
#include "app/naming/assist/engine/description_suggestions.h"
#include "app/naming/assist/engine/pattern_library.h"
#include "app/naming/ui/assist/pattern_assist_dialog_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/view_helpers.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Both the opening size and the upper limit, so the dialog can be made smaller but not larger.
constexpr int kAssistDialogMaxWidth = 720;
constexpr int kAssistDialogMaxHeight = 620;

// Used by finish when a run ends with neither suggestions nor an error of its own, so the user is
// not left with an empty area.
const QString kNoSuggestions = QStringLiteral("No suggestions found. Try different wording.");

// The label is what the button shows; the key becomes the end of its object name, as in
// "assist-tab-browse".
struct TabEntry {
    PatternAssistTab tab;
    const char* label;
    const char* key;
    Glyph glyph;
};

// The tab buttons in the order they are shown; the stacked bodies follow
// PatternAssistTab's order.
constexpr TabEntry kTabs[] = {
    {PatternAssistTab::Describe, "Describe", "describe", Glyph::Tip},
    {PatternAssistTab::Browse, "Browse", "browse", Glyph::Info},
    {PatternAssistTab::Examples, "Examples", "examples", Glyph::ArrowRight},
    {PatternAssistTab::Flatten, "Flatten", "flatten", Glyph::Check},
    {PatternAssistTab::Import, "Import", "import", Glyph::Copy},
};

QPlainTextEdit* textBox(const QString& objectName, const QString& placeholder, int lines) {
    auto* box = new QPlainTextEdit;
    box->setObjectName(objectName);
    box->setPlaceholderText(placeholder);
    // The Tab key moves on to the next control instead of typing a tab character, so the dialog
    // stays usable from the keyboard.
    box->setTabChangesFocus(true);
    // Room for the given number of lines plus 14 pixels: at a line spacing of 16, three lines give
    // 62 pixels.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 14);
    return box;
}

// A margin-less column in `holder`, optionally headed by a label.
QVBoxLayout* bareColumn(QWidget* holder, const QString& heading = {}) {
    // Constructing the layout with the holder installs it there, so the holder must not have a
    // layout yet and owns this one.
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    if (!heading.isEmpty()) column->addWidget(toneLabel(heading, 13, TextTone::Primary));
    return column;
}

// Shared by the tab buttons and the category chips. Callers run it over the whole group, because
// the unselected buttons must have their bold font and style sheet taken off again.
void markSelected(QPushButton* button, bool selected) {
    QFont font = button->font();
    font.setBold(selected);
    button->setFont(font);
    button->setStyleSheet(selected ? QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }")
                                         .arg(paletteOf(button).accentColor().name())
                                   : QString());
}

}  // namespace

// The background caller is built from services_, not from the parameter, which has been moved from
// by then. Members are initialised in declaration order, so services_ has to be declared before
// calls_.
PatternAssistDialog::PatternAssistDialog(PatternAssistServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("pattern-assist-dialog"));
    setWindowTitle(QStringLiteral("Pattern Assist"));
    setMaximumSize(kAssistDialogMaxWidth, kAssistDialogMaxHeight);
    // Opens at its full size: its tabs and suggestions need the room, and the
    // size hint of a scrolling body is small.
    resize(kAssistDialogMaxWidth, kAssistDialogMaxHeight);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(tabRow());
    // The tabs' bodies in one column, only the open one shown: a stack would be
    // as tall as the long Browse list on every tab.
    bodies_ = new QWidget;
    auto* bodies = new QVBoxLayout(bodies_);
    bodies->setContentsMargins(0, 0, 0, 0);
    // The order of these bodies matters: openTab shows the one whose index in this layout equals
    // the numeric value of the tab. It differs from the button order, where Browse comes before
    // Examples.
    bodies->addWidget(describeBody());
    bodies->addWidget(examplesBody());
    bodies->addWidget(browseBody());
    bodies->addWidget(textBody(QStringLiteral("Paste a complex regex to simplify:"), QStringLiteral("assist-flatten"),
                               QStringLiteral("e.g. (?<=\\d{4})[._-](.+?)(?=\\.\\w{3,4}$)"), 3));
    bodies->addWidget(textBody(
        QStringLiteral("Paste a pattern from another tool (Bulk Rename Utility, PowerRename, etc.):"),
        QStringLiteral("assist-import"),
        QStringLiteral("Find: (.*)\\.(\\w+)$  Replace: $1_backup.$2\n\nOr two lines: pattern then replacement. Use $1, "
                       "$2 or \\1, \\2 for capture groups."),
        5));
    // textBody returns the outer widget, so the boxes are looked up by object name once they sit
    // under bodies_. A name changed in one place alone would give a null pointer here, which
    // generate later dereferences.
    flatten_ = bodies_->findChild<QPlainTextEdit*>(QStringLiteral("assist-flatten"));
    pasted_ = bodies_->findChild<QPlainTextEdit*>(QStringLiteral("assist-import"));
    column->addWidget(bodies_);

    // Left without a layout here; settingsRead fills it once it is known whether an endpoint is
    // configured.
    aiCard_ = new QWidget;
    aiCard_->setObjectName(QStringLiteral("assist-ai-card"));
    column->addWidget(aiCard_);
    offlineBanner_ = toneLabel(QStringLiteral("Offline mode — using built-in prediction engine only. Enable online "
                                              "mode in Settings to use LLM suggestions."),
                               12, TextTone::Primary);
    offlineBanner_->setObjectName(QStringLiteral("assist-offline-banner"));
    offlineBanner_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; padding: 8px; border-radius: 6px; }")
            .arg(paletteOf(this).warningBackgroundColor().name(), paletteOf(this).warningTextColor().name()));
    column->addWidget(offlineBanner_);
    // Neither the card nor the banner is shown until the settings have been read, so the dialog
    // does not claim a mode it may have to take back.
    aiCard_->hide();
    offlineBanner_->hide();

    column->addWidget(generateControls());

    errorLabel_ = toneLabel(QString(), 12, TextTone::Primary);
    errorLabel_->setObjectName(QStringLiteral("assist-error"));
    errorLabel_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(paletteOf(this).dangerTextColor().name()));
    column->addWidget(errorLabel_);

    column->addWidget(suggestionsArea());
    column->addWidget(refineBox());
    column->addStretch(1);

    // Cancel sits outside the scroll pane and stays in view however long the suggestions get.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new ScrollPane(content), 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("assist-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    foot->addWidget(cancel);
    outer->addLayout(foot);

    // These calls come after the builders because they run refresh and showSuggestions, which use
    // the generate row, error label, refine box and card list without null checks. Two rows are
    // added, so their remove buttons start enabled.
    addExampleRow();
    addExampleRow();
    selectCategory(PatternCategory::General);
    openTab(PatternAssistTab::Describe);

    // The work function holds its own copies of the settings and secrets handles and does not
    // capture the dialog, so it touches no widget. The dialog's fields are changed in the second
    // function, which receives the result.
    calls_.run<std::pair<bool, std::optional<AgentAiSettings>>>(
        [settings = services_.settings, secrets = services_.secrets](std::stop_token) {
            const bool online = readUseOnlineMode(*settings);
            std::optional<AgentAiSettings> read;
            if (secrets != nullptr) {
                // A failed read leaves the value empty, just as having no secrets does;
                // settingsRead then treats the endpoint as not configured.
                if (auto loaded = readAgentAiSettings(*settings, *secrets)) read = *loaded;
            }
            return std::pair(online, read);
        },
        [this](const std::pair<bool, std::optional<AgentAiSettings>>& read) { settingsRead(read.first, read.second); });
}

// The refinement box still reacts to Return, because a line edit emits returnPressed before the
// key is passed up to the dialog.
void PatternAssistDialog::keyPressEvent(QKeyEvent* event) {
    // A dialog presses its default button (here the first tab button) on
    // Return; in the refinement or an example box that would switch tabs and
    // throw the suggestions away. Buttons with the focus still take Return.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* PatternAssistDialog::tabRow() {
    auto* row = new QWidget;
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const TabEntry& entry : kTabs) {
        QPushButton* button = secondaryButton(QString::fromLatin1(entry.label));
        button->setObjectName(QStringLiteral("assist-tab-%1").arg(QLatin1String(entry.key)));
        button->setIcon(glyphIcon(entry.glyph, palette().color(QPalette::ButtonText), 14));
        // The tab is copied into the handler, so the handler does not depend on the loop's
        // reference.
        connect(button, &QPushButton::clicked, this, [this, tab = entry.tab] { openTab(tab); });
        buttons->addWidget(button);
        // Kept with its tab so that openTab can mark the open one and unmark the others.
        tabButtons_.emplace_back(entry.tab, button);
    }
    buttons->addStretch();
    return row;
}

// The row is kept as a member because refresh hides it as a whole on the Browse tab. The main
// button starts without text: refresh picks the wording from the busy and result flags.
QWidget* PatternAssistDialog::generateControls() {
    generateRow_ = new QWidget;
    auto* generateRow = new QHBoxLayout(generateRow_);
    generateRow->setContentsMargins(0, 0, 0, 0);
    generate_ = new PrimaryButton(QString());
    generate_->setObjectName(QStringLiteral("assist-generate"));
    connect(generate_, &QPushButton::clicked, this, &PatternAssistDialog::generate);
    busyRing_ = new ProgressRing(16, 2);
    busyRing_->setObjectName(QStringLiteral("assist-busy"));
    startOver_ = secondaryButton(QStringLiteral("Start over"));
    startOver_->setObjectName(QStringLiteral("assist-start-over"));
    connect(startOver_, &QPushButton::clicked, this, &PatternAssistDialog::startOver);
    generateRow->addWidget(busyRing_);
    generateRow->addWidget(generate_);
    generateRow->addWidget(startOver_);
    generateRow->addStretch();
    return generateRow_;
}

// The heading and the cards are separate widgets, so showSuggestions can empty the card list
// without rebuilding the heading and its badge.
QWidget* PatternAssistDialog::suggestionsArea() {
    auto* area = new QWidget;
    QVBoxLayout* column = bareColumn(area);
    suggestionsHead_ = new QWidget;
    auto* head = new QHBoxLayout(suggestionsHead_);
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(toneLabel(QStringLiteral("Suggestions"), 14, TextTone::Primary, 600, nullptr, false));
    llmBadge_ = assistBadge(QStringLiteral("LLM"), paletteOf(this).successColor(), QStringLiteral("assist-llm-badge"));
    head->addWidget(llmBadge_);
    head->addStretch();
    auto* cardList = new QWidget;
    cardList->setObjectName(QStringLiteral("assist-suggestions"));
    cards_ = bareColumn(cardList);
    column->addWidget(suggestionsHead_);
    column->addWidget(cardList);
    return area;
}

QWidget* PatternAssistDialog::describeBody() {
    QWidget* body =
        textBody(QStringLiteral("Describe how you want files renamed:"), QStringLiteral("assist-description"),
                 QStringLiteral("e.g. \"Add a 3-digit number prefix to each file\""), 3);
    // Looked up within the body itself, which has no parent yet at this point.
    description_ = body->findChild<QPlainTextEdit*>(QStringLiteral("assist-description"));
    return body;
}

// Gives back the holder, not the text box; a caller that needs the box finds it by the object name
// it passed in.
QWidget* PatternAssistDialog::textBody(const QString& label, const QString& objectName, const QString& placeholder,
                                       int lines) {
    auto* body = new QWidget;
    bareColumn(body, label)->addWidget(textBox(objectName, placeholder, lines));
    return body;
}

// Builds the chips and an empty list. The description and the cards come from selectCategory,
// which the constructor calls once the widgets exist.
QWidget* PatternAssistDialog::browseBody() {
    auto* body = new QWidget;
    QVBoxLayout* column = bareColumn(body, QStringLiteral("Browse built-in patterns by category:"));
    auto* chipRow = new QWidget;
    auto* chips = new WrappingRowLayout(chipRow);
    for (PatternCategory category : patternCategories()) {
        QPushButton* chip = secondaryButton(patternCategoryLabel(category));
        chip->setObjectName(QStringLiteral("assist-category-%1").arg(static_cast<int>(category)));
        connect(chip, &QPushButton::clicked, this, [this, category] { selectCategory(category); });
        chips->addWidget(chip);
        // selectCategory goes through these pairs to move the highlight from chip to chip.
        chips_.emplace_back(category, chip);
    }
    column->addWidget(chipRow);
    categoryText_ = toneLabel(QString(), 12, TextTone::Muted);
    categoryText_->setObjectName(QStringLiteral("assist-category-description"));
    column->addWidget(categoryText_);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("assist-browse-list"));
    browseCards_ = bareColumn(list);
    column->addWidget(list);
    return body;
}

QWidget* PatternAssistDialog::examplesBody() {
    auto* body = new QWidget;
    QVBoxLayout* column = bareColumn(body, QStringLiteral("Provide before/after examples:"));
    // The rows have a column of their own, so a new row is appended below the earlier ones but
    // above the Add button.
    auto* rows = new QWidget;
    exampleRows_ = bareColumn(rows);
    column->addWidget(rows);
    QPushButton* add = secondaryButton(QStringLiteral("Add example"));
    add->setObjectName(QStringLiteral("assist-add-example"));
    connect(add, &QPushButton::clicked, this, &PatternAssistDialog::addExampleRow);
    column->addWidget(add, 0, Qt::AlignLeft);
    return body;
}

QWidget* PatternAssistDialog::refineBox() {
    refineBox_ = new QWidget;
    refineBox_->setObjectName(QStringLiteral("assist-refine-box"));
    auto* column = new QVBoxLayout(refineBox_);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(toneLabel(QStringLiteral("Refine (tell the AI what to change)"), 12, TextTone::Secondary, 600));
    auto* row = new QHBoxLayout;
    refinement_ = new QLineEdit;
    refinement_->setObjectName(QStringLiteral("assist-refinement"));
    refinement_->setPlaceholderText(
        QStringLiteral("e.g. \"also add title case\" or \"use underscores instead of spaces\""));
    // The Refine button is enabled by the text in this box, so the controls are worked out again
    // on each change.
    connect(refinement_, &QLineEdit::textChanged, this, &PatternAssistDialog::refresh);
    // Return does not go through the button and so ignores its disabled state; refine itself turns
    // away blank text.
    connect(refinement_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) refine();
    });
    refine_ = secondaryButton(QStringLiteral("Refine"));
    refine_->setObjectName(QStringLiteral("assist-refine"));
    connect(refine_, &QPushButton::clicked, this, &PatternAssistDialog::refine);
    row->addWidget(refinement_, 1);
    row->addWidget(refine_);
    column->addLayout(row);
    return refineBox_;
}

// Meant to run once per dialog: it installs a layout on the AI card, and Qt does not install a
// second one on a widget that already has one.
void PatternAssistDialog::settingsRead(bool online, const std::optional<AgentAiSettings>& settings) {
    online_ = online;
    settings_ = settings;
    // Online mode, readable settings and a configured endpoint are all needed. A stored endpoint
    // in offline mode therefore leaves the dialog on offline predictions.
    llmConfigured_ = online_ && settings_ && isLlmEndpointConfigured(*settings_);
    auto* column = new QVBoxLayout(aiCard_);
    auto* head = new QHBoxLayout;
    head->addWidget(toneLabel(QStringLiteral("AI enhancement"), 13, TextTone::Primary, 600, nullptr, false));
    if (llmConfigured_) {
        head->addWidget(
            assistBadge(QStringLiteral("Active"), paletteOf(this).successColor(), QStringLiteral("assist-ai-active")));
    } else {
        QLabel* offline =
            toneLabel(QStringLiteral("(offline predictions active)"), 12, TextTone::Muted, 400, nullptr, false);
        offline->setObjectName(QStringLiteral("assist-ai-offline"));
        head->addWidget(offline);
    }
    head->addStretch();
    column->addLayout(head);
    if (llmConfigured_) {
        column->addWidget(
            toneLabel(QStringLiteral("Connected to LLM for enhanced suggestions. Offline predictions also active."), 12,
                      TextTone::Secondary));
        QLabel* endpoint =
            toneLabel(QStringLiteral("Endpoint: ") + settings_->endpoint.value_or(QString()), 12, TextTone::Muted);
        endpoint->setObjectName(QStringLiteral("assist-endpoint"));
        column->addWidget(endpoint);
    } else {
        // The link target is a mere marker. QLabel does not open links by itself unless told to,
        // so a click arrives as linkActivated and is handed to the settings callback.
        auto* link = new QLabel(QStringLiteral(
            "<a href=\"settings\">Set an LLM endpoint in Settings → Pattern Assist to enable "
            "cloud-enhanced suggestions. The built-in offline prediction engine works without any network.</a>"));
        link->setObjectName(QStringLiteral("assist-settings-link"));
        link->setWordWrap(true);
        link->setTextFormat(Qt::RichText);
        connect(link, &QLabel::linkActivated, this, [this] {
            // The callback may be left empty, in which case the link does nothing.
            if (services_.openAssistSettings) services_.openAssistSettings(this);
        });
        column->addWidget(link);
    }
    // One of the two is shown, never both. Online without an endpoint still shows the card, with
    // the link to the settings in it.
    aiCard_->setVisible(online_);
    offlineBanner_->setVisible(!online_);
    refresh();
}

// Leaving a tab drops its suggestions and error but not what was typed. The history, the result
// flag and a running request are kept, so describeAnswered and refined must check which tab is
// open when an answer comes in.
void PatternAssistDialog::openTab(PatternAssistTab tab) {
    tab_ = tab;
    suggestions_.clear();
    error_.clear();
    QLayout* bodies = bodies_->layout();
    for (int i = 0; i < bodies->count(); ++i) bodies->itemAt(i)->widget()->setVisible(i == static_cast<int>(tab));
    for (const auto& [entry, button] : tabButtons_) markSelected(button, entry == tab);
    refresh();
    showSuggestions();
}

// Works on the Browse list alone. These cards are built straight from the library and do not go
// through suggestions_, so generating or starting over leaves them as they are.
void PatternAssistDialog::selectCategory(PatternCategory category) {
    category_ = category;
    for (const auto& [entry, chip] : chips_) markSelected(chip, entry == category);
    categoryText_->setText(patternCategoryDescription(category));
    clearLayoutLater(browseCards_);
    const QList<RuleSuggestion> entries = browsePatterns(category);
    if (entries.isEmpty()) {
        QLabel* none = toneLabel(QStringLiteral("No patterns in this category."), 12, TextTone::Muted);
        none->setObjectName(QStringLiteral("assist-browse-empty"));
        browseCards_->addWidget(none);
    }
    // Choosing a card here ends the dialog through the same apply as a generated suggestion.
    for (const RuleSuggestion& entry : entries)
        browseCards_->addWidget(suggestionCard(entry, [this](const RuleSuggestion& chosen) { apply(chosen); }));
}

void PatternAssistDialog::addExampleRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("assist-example-row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* before = new QLineEdit;
    before->setObjectName(QStringLiteral("assist-example-before"));
    before->setPlaceholderText(QStringLiteral("Original filename"));
    auto* after = new QLineEdit;
    after->setObjectName(QStringLiteral("assist-example-after"));
    after->setPlaceholderText(QStringLiteral("Desired filename"));
    QPushButton* remove = secondaryButton(QString());
    remove->setObjectName(QStringLiteral("assist-example-remove"));
    remove->setIcon(glyphIcon(Glyph::Close, palette().color(QPalette::ButtonText), 12));
    remove->setToolTip(QStringLiteral("Remove example"));
    // The button is a child of the row it captures, so the connection goes away together with the
    // row and cannot outlive the pointer.
    connect(remove, &QPushButton::clicked, this, [this, row] { removeExampleRow(row); });
    line->addWidget(before, 1);
    line->addWidget(new QLabel(QStringLiteral("→")));
    line->addWidget(after, 1);
    line->addWidget(remove);
    exampleRows_->addWidget(row);
    // examples_ and exampleRowWidgets_ run in parallel: the same index means the same row, and
    // both must grow and shrink together.
    examples_.emplace_back(before, after);
    exampleRowWidgets_.push_back(row);
    // Adding a second row makes removal possible, so the first row's remove button has to be
    // enabled too.
    refresh();
}

void PatternAssistDialog::removeExampleRow(QWidget* row) {
    // The last remaining row cannot be removed, so the Examples tab has at least one to type in.
    if (exampleRowWidgets_.size() < 2) return;
    for (std::size_t i = 0; i < exampleRowWidgets_.size(); ++i) {
        if (exampleRowWidgets_[i] != row) continue;
        // Both lists lose the same index. A pair left behind in examples_ would point to line
        // edits that are deleted with the row, and generate would read them.
        exampleRowWidgets_.erase(exampleRowWidgets_.begin() + static_cast<std::ptrdiff_t>(i));
        examples_.erase(examples_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    // Deletion has to wait for the event loop, because this runs inside the click of a button that
    // belongs to the row. Hiding it makes the row disappear at once.
    row->hide();
    row->deleteLater();
    refresh();
}

// Reads settings_ without a check, so callers first make sure it is set. generate passes an empty
// history, refine the conversation so far.
RuleRequest PatternAssistDialog::requestFor(const QString& task, QList<ChatMessage> history) const {
    RuleRequest request;
    request.apiKey = settings_->apiKey.value_or(QString());
    request.task = task;
    request.endpoint = settings_->endpoint.value_or(QString());
    request.model = llmModelOrDefault(settings_->model);
    request.history = std::move(history);
    request.limits = services_.requestLimits;
    return request;
}

// The offline answer is computed in the call itself. Examples, Flatten and Import finish with it
// straight away; a description goes on to the model if one is configured, and the dialog stays
// busy until describeAnswered runs.
void PatternAssistDialog::generate() {
    if (busy_ || tab_ == PatternAssistTab::Browse) return;
    busy_ = true;
    error_.clear();
    suggestions_.clear();
    // Takes the earlier cards away now, so that they are not offered while a new answer is
    // awaited.
    showSuggestions();
    // Stays empty on the Examples tab, whose input is the list of pairs gathered below.
    QString text;
    if (tab_ == PatternAssistTab::Describe) text = description_->toPlainText();
    if (tab_ == PatternAssistTab::Flatten) text = flatten_->toPlainText();
    if (tab_ == PatternAssistTab::Import) text = pasted_->toPlainText();
    QList<std::pair<QString, QString>> examples;
    for (const auto& [before, after] : examples_) examples.append({before->text(), after->text()});
    OfflineAssistAnswer answer = offlineAssistAnswer(tab_, text, examples);
    // An offline error on the Describe tab ends the run here as well, so the model is not asked
    // about input that was turned down.
    if (!answer.error.isEmpty() || tab_ != PatternAssistTab::Describe) {
        finish(std::move(answer.suggestions), answer.error);
        return;
    }
    const QString description = text.trimmed();
    if (!llmConfigured_ || !settings_ || !isLlmEndpointConfigured(*settings_)) {
        // An empty model list stands for "not asked", and the offline suggestions are shown alone.
        describeAnswered(answer.suggestions, {}, description);
        return;
    }
    // A new description starts a new conversation, so earlier refinements are not carried into it.
    history_.clear();
    // The first refresh since busy_ was set: the paths above finish within this call, so just the
    // wait for the model needs the ring and the disabled buttons.
    refresh();
    // The request is built here, before the work starts, and is captured by value. Later edits in
    // the dialog do not change it.
    calls_.run<QList<RuleSuggestion>>(
        [settings = services_.settings, request = requestFor(description, {})](std::stop_token) {
            return requestRuleSuggestions(*settings, HttpClient(), request);
        },
        [this, offline = answer.suggestions, description](const QList<RuleSuggestion>& model) {
            describeAnswered(offline, model, description);
        });
}

// Brings the two sources together. An empty model list, whether the model was not asked or gave
// nothing, still leaves the offline suggestions to show.
void PatternAssistDialog::describeAnswered(const QList<RuleSuggestion>& offline, const QList<RuleSuggestion>& model,
                                           const QString& description) {
    // The history begins once the model has answered and holds the user's messages, not the
    // replies. refine adds to it.
    if (!model.isEmpty()) history_ = {ChatMessage{QStringLiteral("user"), buildRenameTaskMessage(description)}};
    // Set for descriptions and not in finish, so the other tabs do not by themselves bring up
    // Regenerate, Start over or the refine box.
    hasResults_ = true;
    // A tab opened while the model was asked keeps its own (empty) list.
    if (tab_ != PatternAssistTab::Describe) {
        // finish is skipped here because it would put this answer, or the text for an empty one,
        // on the tab now open. The busy flag still has to be cleared, or generating would stay
        // blocked.
        busy_ = false;
        refresh();
        return;
    }
    finish(rankedByConfidence(withModelSuggestionsInFront(offline, model)), {});
}

// The common end of a run. A given error is kept as it is; the general message fills in when there
// is neither an error nor a suggestion. busy_ is cleared before refresh, which would otherwise
// leave the buttons disabled.
void PatternAssistDialog::finish(QList<RuleSuggestion> suggestions, const QString& error) {
    suggestions_ = std::move(suggestions);
    error_ = error;
    if (suggestions_.isEmpty() && error_.isEmpty()) error_ = kNoSuggestions;
    busy_ = false;
    refresh();
    showSuggestions();
}

// Asks the model to change the present suggestions, with no offline counterpart. Blank text and a
// second call during a running one are ignored.
void PatternAssistDialog::refine() {
    const QString refinement = refinement_->text().trimmed();
    if (busy_ || refinement.isEmpty()) return;
    busy_ = true;
    error_.clear();
    if (!settings_ || !isLlmEndpointConfigured(*settings_)) {
        error_ = QStringLiteral("No AI endpoint configured. Set one in Settings.");
        busy_ = false;
        refresh();
        return;
    }
    // Added before the request is built, so the history that is sent includes this refinement.
    history_.append(ChatMessage{QStringLiteral("user"), buildRefineMessage(refinement)});
    refresh();
    calls_.run<QList<RuleSuggestion>>(
        [settings = services_.settings, request = requestFor(refinement, history_)](std::stop_token) {
            return requestRuleSuggestions(*settings, HttpClient(), request);
        },
        [this](const QList<RuleSuggestion>& returned) { refined(returned); });
}

// An empty answer sets an error and keeps the suggestions already shown. A list that arrives after
// the user has left the Describe tab is not merged, because suggestions_ then belongs to another
// tab.
void PatternAssistDialog::refined(const QList<RuleSuggestion>& returned) {
    if (returned.isEmpty())
        error_ = QStringLiteral("AI did not return updated suggestions. Try rewording.");
    else if (tab_ == PatternAssistTab::Describe)
        suggestions_ = withRefinedModelSuggestions(suggestions_, returned);
    // Clearing the box emits textChanged and so runs refresh while busy_ is still set; the refresh
    // below, after the flag is cleared, gives the controls their final state.
    refinement_->clear();
    busy_ = false;
    refresh();
    showSuggestions();
}

// Forgets the results and the conversation but leaves the typed description, examples and pasted
// text in place. It does not check busy_ itself: refresh disables its button during a run.
void PatternAssistDialog::startOver() {
    suggestions_.clear();
    history_.clear();
    hasResults_ = false;
    error_.clear();
    refresh();
    showSuggestions();
}

// A suggestion with a confidence of zero or less cannot be applied; choosing it leaves the dialog
// open. Otherwise the steps are stored before accept, since the caller reads them as soon as exec
// returns.
void PatternAssistDialog::apply(const RuleSuggestion& suggestion) {
    if (suggestion.confidence <= 0) return;
    applied_ = suggestion.steps();
    accept();
}

// Derives the state of the controls from the fields and changes none of them, so it can be called
// after each change. It does not rebuild the cards, which is left to showSuggestions.
void PatternAssistDialog::refresh() {
    const bool browsing = tab_ == PatternAssistTab::Browse;
    generateRow_->setVisible(!browsing);
    generate_->setEnabled(!busy_);
    // Busy comes first, so "Generating…" is shown during a repeated run too; after that a present
    // result turns the wording to "Regenerate".
    generate_->setText(busy_ ? QStringLiteral("Generating…")
                             : (hasResults_ ? QStringLiteral("Regenerate") : QStringLiteral("Generate suggestions")));
    busyRing_->setVisible(busy_);
    startOver_->setVisible(hasResults_);
    startOver_->setEnabled(!busy_);
    errorLabel_->setText(error_);
    errorLabel_->setVisible(!error_.isEmpty());
    // Refining needs a result to work from and a model to ask, and applies to descriptions alone.
    refineBox_->setVisible(tab_ == PatternAssistTab::Describe && hasResults_ && llmConfigured_);
    refine_->setEnabled(!busy_ && !refinement_->text().trimmed().isEmpty());
    // Follows the limit in removeExampleRow: with a single row left, its button is disabled rather
    // than silently doing nothing.
    for (QWidget* row : exampleRowWidgets_)
        row->findChild<QPushButton*>(QStringLiteral("assist-example-remove"))
            ->setEnabled(exampleRowWidgets_.size() >= 2);
}

// Rebuilds the cards from suggestions_ each time, so it has to be called after a change to that
// list or to the open tab.
void PatternAssistDialog::showSuggestions() {
    clearLayoutLater(cards_);
    const bool shown = tab_ != PatternAssistTab::Browse && !suggestions_.isEmpty();
    suggestionsHead_->setVisible(shown);
    // Also protects the log line at the end, which reads the first suggestion and needs a list
    // that is not empty.
    if (!shown) return;
    // One suggestion from the model is enough for the heading to carry the LLM badge, even when
    // the others are offline ones.
    bool fromModel = false;
    for (const RuleSuggestion& suggestion : suggestions_) {
        fromModel = fromModel || suggestion.source == QLatin1String(kSuggestionSourceLlm);
        cards_->addWidget(suggestionCard(suggestion, [this](const RuleSuggestion& chosen) { apply(chosen); }));
    }
    llmBadge_->setVisible(fromModel);
    qInfo().noquote() << QStringLiteral("PatternAssist: %1 suggestions, the first \"%2\"")
                             .arg(suggestions_.size())
                             .arg(suggestions_.front().label);
}

// Blocks until the dialog is closed. None covers both a cancelled dialog and an accepted
// suggestion without steps, so a caller that gets a list can count on at least one rule in it.
std::optional<QList<RenameRule>> runPatternAssistDialog(QWidget* parent, PatternAssistServices services) {
    PatternAssistDialog dialog(std::move(services), parent);
    if (dialog.exec() != QDialog::Accepted || dialog.appliedSteps().isEmpty()) return std::nullopt;
    return dialog.appliedSteps();
}

}  // namespace vlx
