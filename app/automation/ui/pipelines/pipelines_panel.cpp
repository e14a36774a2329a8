/*
 * Shows the pipelines as a foldable list beside the selected pipeline's steps, run card and
 * triggers. The model holds the state: clicks call it, its change signals arrive queued, and
 * redraw() builds the columns anew from it. A queue change rebuilds them only when a run starts or
 * stops; otherwise just the run card is refreshed. Step settings are edited in dialogs whose
 * answers return to the model if the panel is still there and visible. For step lists that dispose
 * of originals the model asks guardOriginals. The model is started by the first show.
 */
#include "app/automation/ui/pipelines/pipelines_panel.h"

#include "app/automation/pipeline_screens/ai_pipeline_guide.h"
#include "app/automation/pipeline_screens/step_order_rules.h"
#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/automation/ui/pipelines/pipeline_widget_parts.h"
#include "app/automation/ui/pipelines/run_card.h"
#include "app/automation/ui/pipelines/step_card.h"
#include "app/automation/ui/pipelines/step_settings_dialogs.h"
#include "app/db/tables/pipeline_step.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The keys serve twice: the model keeps the folded state under them, and they end the object name
// of the fold button, as in "rail-fold-pipelines".
const QString kPipelinesGroup = QStringLiteral("pipelines");
const QString kActionsGroup = QStringLiteral("actions");

// The content follows the width of the area and there is no horizontal scroll bar, so what is put
// in has to wrap or be cut to fit.
QScrollArea* scrollingColumn(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// Without a default label the compiler can warn when a new tone is left out. Info breaks out to
// the final return, which also catches a value outside the enum.
NoticeSeverity severityOf(PanelNoticeTone tone) {
    switch (tone) {
        case PanelNoticeTone::Warning:
            return NoticeSeverity::Warning;
        case PanelNoticeTone::Error:
            return NoticeSeverity::Error;
        case PanelNoticeTone::Success:
            return NoticeSeverity::Success;
        case PanelNoticeTone::Info:
            break;
    }
    return NoticeSeverity::Info;
}

}  // namespace

// model_ is built from services_, so services_ must stay declared before it in the class: members
// are initialised in the order of declaration, not in the order written here.
PipelinesPanel::PipelinesPanel(PipelinesPanelServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      model_(std::make_unique<PipelinesPanelModel>(services_.model)),
      listArea_(scrollingColumn(this)),
      selectedArea_(scrollingColumn(this)) {
    setObjectName(QStringLiteral("pipelines-panel"));
    // The model calls this with the step list before and after a change and goes by the answer,
    // which may come much later, after a question. The plain `this` holds because the panel owns
    // the model.
    model_->setOriginalsGuard([this](const auto& before, const auto& after, std::function<void(bool)> answer) {
        guardOriginals(before, after, std::move(answer));
    });
    listArea_->setObjectName(QStringLiteral("pipelines-list"));
    // The list keeps its width of 300; the selected side has the only stretch and takes whatever
    // the window adds.
    listArea_->setFixedWidth(300);
    selectedArea_->setObjectName(QStringLiteral("pipelines-selected"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(listArea_);
    QWidget* line = divider();
    // The divider is made one pixel wide and free to grow in height, so that it stands upright
    // between the two columns.
    line->setFixedWidth(1);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(line);
    row->addWidget(selectedArea_, 1);

    // Redraws wait for the next turn: a click's own button may be replaced.
    for (auto signal : {&PipelinesPanelModel::templatesChanged, &PipelinesPanelModel::selectionChanged})
        connect(model_.get(), signal, this, &PipelinesPanel::redraw, Qt::QueuedConnection);
    // The buttons were enabled or disabled for the busy state of the last redraw. When a run
    // starts, drawnBusy_ is false and queueRunning() true, so the columns are rebuilt with the
    // buttons off. Further changes during that run find both true and only refresh the run card,
    // which leaves the rest and its scroll position alone.
    connect(model_.get(), &PipelinesPanelModel::queueChanged, this, [this] {
        if (model_->queueRunning() != drawnBusy_) {
            redraw();
        } else {
            redrawQueue();
        }
    }, Qt::QueuedConnection);
    connect(model_.get(), &PipelinesPanelModel::notice, this,
            [this](PanelNoticeTone tone, const QString& title, const QString& text) {
                // A notice that arrives while the panel is hidden is dropped, not kept for later.
                if (!isVisible()) return;
                if (tone == PanelNoticeTone::Error) {
                    TextNoticeOptions options;
                    options.error = text;
                    showTextNotice(this, title, options);
                    return;
                }
                QLabel* content = toneLabel(text, 12, TextTone::Secondary);
                // The text may quote names or messages, so it must not be read as markup.
                content->setTextFormat(Qt::PlainText);
                NoticeHost::of(this)->show({title, content, severityOf(tone), true, false});
            });
    connect(model_.get(), &PipelinesPanelModel::walkthroughDue, this, [this] {
        // After the next frame, and only while the panel is still shown.
        QTimer::singleShot(0, this, [this] {
            // The panel may have been hidden between the signal and this turn, and the service may
            // not have been given; calling an empty std::function throws.
            if (isVisible() && services_.openWalkthrough) services_.openWalkthrough(this);
        });
    });
    // Draws once from the model before it is started, so the panel has content ahead of the first
    // signal.
    redraw();
}

PipelinesPanel::~PipelinesPanel() = default;

// A show event comes each time the panel is shown again, for instance after a tab change. started_
// keeps the model from being started more than once.
void PipelinesPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    model_->start();
}

// Rebuilds the contents of the two scroll areas. setWidget() deletes the widget it replaces, so a
// pointer into the old contents is dead afterwards and must be dropped or set again here.
void PipelinesPanel::redraw() {
    // The focused control is about to be deleted, so only its object name is kept. Focus outside
    // the panel gives an empty name and is left where it is.
    QWidget* focused = QApplication::focusWidget();
    const QString focusName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // Noted for the queueChanged handler, which compares it with the live state to choose between
    // a full redraw and a refresh of the run card.
    drawnBusy_ = model_->queueRunning();
    // The error, loading and empty views make no run card. Cleared first, the pointer cannot
    // outlive the card it named, and redrawQueue() does nothing until makeSelected() sets it
    // again.
    runCard_ = nullptr;
    // A load error comes before the other states and hides the list as well. The next redraw
    // without an error shows the list again.
    if (model_->loadError()) {
        listArea_->hide();
        auto* failed = toneLabel(QStringLiteral("Could not load pipelines: ") + *model_->loadError(), 13,
                                 TextTone::Secondary, 400);
        failed->setObjectName(QStringLiteral("pipelines-load-error"));
        selectedArea_->setWidget(failed);
        return;
    }
    listArea_->show();
    listArea_->setWidget(makeList());
    if (model_->loading()) {
        auto* loading = new QWidget;
        loading->setObjectName(QStringLiteral("pipelines-loading"));
        auto* line = new QHBoxLayout(loading);
        line->addWidget(new ProgressRing(20, 2.5, loading));
        line->addWidget(toneLabel(QStringLiteral("Loading pipelines…"), 13, TextTone::Muted, 400, loading), 1);
        selectedArea_->setWidget(loading);
    } else if (const auto pipeline = model_->selectedTemplate()) {
        selectedArea_->setWidget(makeSelected(*pipeline));
    } else {
        auto* emptyState = new QWidget;
        auto* column = new QVBoxLayout(emptyState);
        column->addStretch(1);
        column->addWidget(toneIconLabel(appIcon(QStringLiteral("sync")), 32, TextTone::Muted, emptyState), 0,
                          Qt::AlignHCenter);
        auto* empty = toneLabel(QStringLiteral("No pipelines yet. Click + to add one."), 14, TextTone::Secondary, 400,
                                emptyState);
        empty->setObjectName(QStringLiteral("pipelines-empty"));
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
        column->addStretch(1);
        selectedArea_->setWidget(emptyState);
    }
    // By now setWidget() has deleted the replaced controls, so the name finds a new one. This
    // needs object names that stay the same from one redraw to the next; a control that was not
    // drawn again simply leaves the focus alone.
    if (!focusName.isEmpty()) {
        if (auto* again = findChild<QWidget*>(focusName)) again->setFocus(Qt::OtherFocusReason);
    }
}

void PipelinesPanel::redrawQueue() {
    if (runCard_) runCard_->refresh();
}

// The column has no parent here; the scroll area takes ownership when redraw() hands it to
// setWidget().
QWidget* PipelinesPanel::makeList() {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    // These pointers are used only while the column is built. The tiles' click handlers keep the
    // id instead, since the model's list may change before a click.
    std::vector<const PipelineTemplate*> pipelines;
    std::vector<const PipelineTemplate*> actions;
    // Sorts the templates into the two groups; within each group the model's order is kept.
    for (const PipelineTemplate& each : model_->templates())
        (templateGroup(each) == TemplateGroup::Actions ? actions : pipelines).push_back(&each);
    // With nothing selected the optional is empty and equals no id, so every tile is drawn
    // unselected.
    const std::optional<qint64> selected = model_->selectedId();
    const bool busy = model_->queueRunning();

    QWidget* pipelinesHeader = makeGroupHeader(kPipelinesGroup, QStringLiteral("Pipelines"), static_cast<int>(pipelines.size()));
    QToolButton* addPipeline = flatTextButton(QStringLiteral("+"), busy ? QStringLiteral("Stop the current run before adding a new pipeline")
                                                                       : QStringLiteral("Add a new pipeline"),
                                            QStringLiteral("pipelines-add-pipeline"), pipelinesHeader);
    // Nothing can be added while the queue runs; the tip chosen above then gives the reason
    // instead of the usual wording.
    addPipeline->setEnabled(!busy);
    connect(addPipeline, &QToolButton::clicked, this, [this] { model_->createTemplate(false); });
    QToolButton* guide = flatTextButton(
        QStringLiteral("AI"),
        QStringLiteral("Copy an AI guide: paste it into Claude (or any AI) and describe the flow you want. It replies "
                       "with the steps to add here."),
        QStringLiteral("pipelines-copy-ai-guide"), pipelinesHeader);
    connect(guide, &QToolButton::clicked, this, &PipelinesPanel::copyAiGuide);
    QToolButton* walkthrough =
        flatTextButton(QStringLiteral("?"), QString(), QStringLiteral("pipelines-open-walkthrough"), pipelinesHeader);
    connect(walkthrough, &QToolButton::clicked, this, [this] {
        if (services_.openWalkthrough) services_.openWalkthrough(this);
    });
    // Ties the button to whether a walkthrough service was given. The tip was left empty when the
    // button was made because its wording is passed here.
    OfferedAction::backedBy(services_.openWalkthrough)
        .applyTo(*walkthrough, QStringLiteral("Open the Pipelines walkthrough"));
    // The fold button made by makeGroupHeader takes the spare width, so these land at the right
    // edge in the order they are added: "?", "AI", "+".
    pipelinesHeader->layout()->addWidget(walkthrough);
    pipelinesHeader->layout()->addWidget(guide);
    pipelinesHeader->layout()->addWidget(addPipeline);
    column->addWidget(pipelinesHeader);
    // A folded group keeps its header with the count and its add button; only the tiles are left
    // out.
    if (!model_->isFolded(kPipelinesGroup)) {
        for (const PipelineTemplate* each : pipelines) column->addWidget(makeTile(*each, each->id == selected));
    }

    QWidget* actionsHeader = makeGroupHeader(kActionsGroup, QStringLiteral("Actions"), static_cast<int>(actions.size()));
    QToolButton* addAction = flatTextButton(QStringLiteral("+"), busy ? QStringLiteral("Stop the current run before adding a new action")
                                                                     : QStringLiteral("Add a new action"),
                                          QStringLiteral("pipelines-add-action"), actionsHeader);
    addAction->setEnabled(!busy);
    connect(addAction, &QToolButton::clicked, this, [this] { model_->createTemplate(true); });
    actionsHeader->layout()->addWidget(addAction);
    column->addWidget(actionsHeader);
    // The hint folds away together with the tiles it explains.
    if (!model_->isFolded(kActionsGroup)) {
        QLabel* hint = toneLabel(QStringLiteral("One step each. Open one and choose \"Turn into pipeline\" to add more steps."),
                                 11, TextTone::Muted, 400, list);
        column->addWidget(hint);
        for (const PipelineTemplate* each : actions) column->addWidget(makeTile(*each, each->id == selected));
    }
    column->addStretch(1);
    return list;
}

QWidget* PipelinesPanel::makeGroupHeader(const QString& key, const QString& label, int count) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 6, 0, 2);
    const bool folded = model_->isFolded(key);
    // The first arg() fills the arrow and the label, the second the count: an open group
    // "Pipelines" with three entries reads "▾  Pipelines  3".
    QPushButton* fold = foldHeaderButton(
        QStringLiteral("%1  %2  %3").arg(folded ? QStringLiteral("▸") : QStringLiteral("▾"), label).arg(count), header);
    fold->setObjectName(QStringLiteral("rail-fold-") + key);
    // The text's own width is ignored, so a long label cannot push the buttons beside it out of
    // the fixed column.
    fold->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(fold, &QPushButton::clicked, this, [this, key] { model_->toggleFolded(key); });
    row->addWidget(fold, 1);
    return header;
}

QWidget* PipelinesPanel::makeTile(const PipelineTemplate& pipeline, bool selected) {
    const bool action = templateGroup(pipeline) == TemplateGroup::Actions;
    auto* tile = new QPushButton;
    tile->setObjectName((action ? QStringLiteral("action-tile-") : QStringLiteral("pipeline-tile-")) +
                        QString::number(pipeline.id));
    // The button has no text of its own, as the name is drawn by a label inside it, so assistive
    // tools need it set here.
    tile->setAccessibleName(pipeline.name);
    tile->setCheckable(true);
    // Long names are cut by the column, never widen it past its buttons.
    tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tile->setChecked(selected);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    QLabel* icon = toneIconLabel(appIcon(pipeline.isBuiltIn ? QStringLiteral("shield") : QStringLiteral("sync")), 16,
                                 selected ? TextTone::Primary : TextTone::Secondary, tile);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new ElidedLabel(pipeline.name, 2, tile);
    name->setObjectName(QStringLiteral("tile-name"));
    auto* subtitle = new ElidedLabel(templateListSubtitle(pipeline), 2, tile);
    subtitle->setObjectName(QStringLiteral("tile-subtitle"));
    for (QLabel* line : {static_cast<QLabel*>(name), static_cast<QLabel*>(subtitle)}) {
        // The lines lie on top of the button; letting mouse events through makes a click on the
        // text a click on the tile.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    // The lines' colours go in the tile's style sheet: a palette colour on a
    // child would be taken back whenever the tile is styled again.
    new RestyleHook(tile, [tile, selected] {
        const AppPalette palette = paletteOf(tile);
        // The rules are bound to the tile's object name, which therefore has to be set before this
        // runs. The first arg() fills %1 to %3 together, the next two fill %4 and %5, so their
        // order matters. An unselected action with id 7 gets "QPushButton#action-tile-7", a
        // transparent background and a name weight of 400.
        tile->setStyleSheet(
            QStringLiteral("QPushButton#%1 { text-align: left; padding: 0; border: none; border-radius: 6px; "
                           "background: %2; } #%1 QLabel { background: transparent; } "
                           "#%1 QLabel#tile-name { color: %3; font-weight: %4; } "
                           "#%1 QLabel#tile-subtitle { color: %5; }")
                .arg(tile->objectName(),
                     selected ? palette.infoBackgroundColor().name() : QStringLiteral("transparent"),
                     cssColor(palette.textPrimaryColor()))
                .arg(selected ? 600 : 400)
                // On the selection's bright fill the secondary grey cannot be read.
                .arg(cssColor(selected ? palette.textPrimaryColor() : palette.textSecondaryColor())));
    });
    const qint64 id = pipeline.id;
    connect(tile, &QPushButton::clicked, this, [this, id] { model_->clickTemplateTile(id); });
    return tile;
}

QWidget* PipelinesPanel::makeHeader(const PipelineTemplate& pipeline, bool busy) {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(toneIconLabel(appIcon(pipeline.isBuiltIn ? QStringLiteral("shield") : QStringLiteral("sync")), 20,
                                 TextTone::Secondary, header));
    QLabel* name = toneLabel(pipeline.name, 17, TextTone::Primary, 700, header);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("pipeline-name"));
    row->addWidget(name, 1);
    const QString noun = templateNoun(pipeline);
    // The steps are decoded here only to be counted; makeSelected() decodes them again for the
    // cards.
    const int stepCount = static_cast<int>(decodePipelineSteps(pipeline.stepsJson).size());
    // Offered by the number of steps, not by the list group: exactly one step shows it, for a
    // built-in entry as well, while none or two do not.
    if (stepCount == 1) {
        QPushButton* turn = secondaryButton(QStringLiteral("Turn into pipeline"), header);
        turn->setObjectName(QStringLiteral("turn-into-pipeline"));
        turn->setToolTip(busy ? QStringLiteral("Stop the current run first")
                              : QStringLiteral("Make an editable copy with a second step added, so this action becomes "
                                               "a pipeline you can build on"));
        turn->setEnabled(!busy);
        // The handler keeps its own copy of the template, because the reference passed in need not
        // last until the click. It acts on the pipeline as it was drawn.
        connect(turn, &QPushButton::clicked, this, [this, pipeline] { model_->turnActionIntoPipeline(pipeline); });
        row->addWidget(turn);
    }
    // Makes one button of the header row, disabled during a run. It captures locals by reference
    // and so may only be used within this call; `act` is moved into the connection and lives on
    // with it. The key becomes the object name by which redraw() gives the focus back.
    const auto add = [&](const QString& text, const QString& tip, const QString& key, std::function<void()> act) {
        QToolButton* button = flatTextButton(text, tip, key, header);
        button->setEnabled(!busy);
        connect(button, &QToolButton::clicked, this, std::move(act));
        row->addWidget(button);
        return button;
    };
    if (pipeline.isBuiltIn) {
        add(QStringLiteral("Duplicate"),
            QStringLiteral("Built-in: the steps, their order and \"Runs when\" are fixed, but each step can be switched "
                           "off, and its settings changed with its pencil. Duplicate to change the flow."),
            QStringLiteral("pipeline-duplicate"), [this, pipeline] { model_->duplicateTemplate(pipeline); });
    } else {
        add(QStringLiteral("Rename"), QStringLiteral("Rename this ") + noun, QStringLiteral("pipeline-rename"), [this, pipeline] {
            // The rename dialog answers after this handler has returned. If the panel has been
            // destroyed or hidden by then, the typed name is dropped.
            QPointer<PipelinesPanel> panel(this);
            askTemplateName(this, pipeline, [panel, pipeline](const QString& name, const QString& description) {
                if (panel && panel->isVisible()) panel->model_->renameTemplate(pipeline, name, description);
            });
        });
        add(QStringLiteral("Duplicate"), QStringLiteral("Duplicate this ") + noun, QStringLiteral("pipeline-duplicate"),
            [this, pipeline] { model_->duplicateTemplate(pipeline); });
        QToolButton* remove = add(QStringLiteral("Delete"), QStringLiteral("Delete this ") + noun, QStringLiteral("pipeline-delete"),
                                  [this, pipeline] {
                                      askDeleteTemplate(this, pipeline, [this, pipeline] { model_->deleteTemplate(pipeline); });
                                  });
        setTextTone(remove, TextTone::Error);
    }
    column->addLayout(row);
    if (!pipeline.description.isEmpty()) {
        QLabel* description = toneLabel(pipeline.description, 12, TextTone::Secondary, 400, header);
        description->setTextFormat(Qt::PlainText);
        column->addWidget(description);
    }
    return header;
}

// Fills the selected side from top to bottom: header, steps, run card, triggers. Everything is a
// child of `area`, which goes as a whole at the next redraw.
QWidget* PipelinesPanel::makeSelected(const PipelineTemplate& pipeline) {
    const bool busy = model_->queueRunning();
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);
    column->addWidget(makeHeader(pipeline, busy));

    auto* stepsRow = new QHBoxLayout;
    stepsRow->addWidget(toneLabel(QStringLiteral("Steps"), 14, TextTone::Primary, 600, area));
    stepsRow->addStretch(1);
    const std::vector<PipelineStep> steps = decodePipelineSteps(pipeline.stepsJson);
    if (!pipeline.isBuiltIn) {
        QPushButton* addStep = secondaryButton(QStringLiteral("Add step"), area);
        addStep->setObjectName(QStringLiteral("pipeline-add-step"));
        addStep->setEnabled(!busy);
        connect(addStep, &QPushButton::clicked, this, [this, pipeline] { model_->addStep(pipeline); });
        stepsRow->addWidget(addStep);
    }
    column->addLayout(stepsRow);
    if (pipeline.isBuiltIn) {
        // The regex profile action keeps its rules in another tab, so its note points there and
        // not to the pencil.
        const QString note =
            isRegexProfileAction(pipeline.id)
                ? QStringLiteral("This action runs your regex profile; change its rules in the Regex tab. Switch the step "
                                 "off to skip it. Duplicate it to change the flow.")
                : QStringLiteral("Built-in: the steps, their order and when each one runs (\"Runs when\") are fixed. "
                                 "Switch a step off to skip it, or change its settings with ✎. Duplicate it to change "
                                 "the flow, or to run a step only when another fails.");
        QLabel* label = toneLabel(note, 12, TextTone::Muted, 400, area);
        label->setObjectName(QStringLiteral("builtin-structure-note"));
        column->addWidget(label);
    }
    if (steps.empty()) {
        column->addWidget(toneLabel(pipeline.isBuiltIn
                                        ? QStringLiteral("This built-in pipeline has no steps.")
                                        : QStringLiteral("This pipeline has no steps yet — add one to start building it."),
                                    13, TextTone::Secondary, 400, area));
        // An empty pipeline of the user's gets a second button where the cards would be; it makes
        // the same call as "Add step" above.
        if (!pipeline.isBuiltIn) {
            QPushButton* first = secondaryButton(QStringLiteral("Add first step"), area);
            first->setObjectName(QStringLiteral("pipeline-add-first-step"));
            first->setEnabled(!busy);
            connect(first, &QPushButton::clicked, this, [this, pipeline] { model_->addStep(pipeline); });
            column->addWidget(first, 0, Qt::AlignLeft);
        }
    }
    const auto& cleared = model_->clearedContinue();
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        StepCard::Facts facts{pipeline, steps, i, busy, false, 0};
        // The model's note about a cleared continue names one template and one fallback step. Both
        // must match, so at most one card shows it and the note does not appear under another
        // pipeline. The watched index is only filled in on a match.
        if (cleared && cleared->templateId == pipeline.id && cleared->fallbackIndex == i) {
            facts.showClearedContinue = true;
            facts.clearedWatchedIndex = cleared->watchedIndex;
        }
        // Not every step has a header; a null result adds nothing to the column.
        if (QWidget* header = makeStepHeader(facts, area)) column->addWidget(header);
        auto* card = new StepCard(facts, *model_, [this, pipeline](int index) { editStepSettings(pipeline, index); }, area);
        // A step that watches another one is set in by 20 pixels, so it reads as belonging to that
        // step.
        if (watchedStepOf(steps, i)) card->setContentsMargins(20, 0, 0, 0);
        column->addWidget(card);
    }
    QPointer<PipelinesPanel> panel(this);
    const QString pickTitle = QStringLiteral("Pick file(s) to queue against \"%1\"").arg(pipeline.name);
    // The shell's picker, what it picks queued; none without one.
    std::function<void()> pickFiles;
    if (services_.pickFiles) {
        // The picker is copied into the handler, and the panel is checked twice: before it opens
        // and again when it answers. An empty pick, as after a cancel, queues nothing.
        pickFiles = [panel, pick = services_.pickFiles, pickTitle] {
            if (!panel) return;
            pick(panel, pickTitle, [panel](const QStringList& picked) {
                if (panel && !picked.isEmpty()) panel->model_->queueFiles(picked);
            });
        };
    }
    // The card belongs to `area`; the member only lets redrawQueue() reach it, and redraw() clears
    // it before the area is replaced.
    runCard_ =
        new RunCard(*model_, pipeline,
                    RunCard::Actions{.pickFiles = std::move(pickFiles), .showSmartTab = services_.showSmartTab}, area);
    column->addWidget(runCard_);
    // The regex profile action gets no trigger card at all. Other pipelines get a working one if a
    // triggers model can be made, and otherwise a card that stands in for it.
    if (!isRegexProfileAction(pipeline.id)) {
        if (services_.makeTriggersModel)
            column->addWidget(new TriggerCard(services_.makeTriggersModel(pipeline.id), pipeline, services_.pickFolder,
                                              services_.chooseDrive, area));
        else
            column->addWidget(unavailableTriggerCard(pipeline, area));
    }
    column->addStretch(1);
    return area;
}

// Chooses the editor for a step. One given in services_.editors wins over the dialogs named below,
// and a kind with neither gets the JSON box: "lookup" without a given editor opens
// editLookupStepSettings, while a kind not listed here opens the raw settings.
void PipelinesPanel::editStepSettings(const PipelineTemplate& pipeline, int index) {
    const auto steps = decodePipelineSteps(pipeline.stepsJson);
    // The index comes from a card, so it is checked against the steps decoded here before it is
    // used.
    if (index < 0 || index >= static_cast<int>(steps.size())) return;
    const PipelineStep step = steps[static_cast<std::size_t>(index)];
    QPointer<PipelinesPanel> panel(this);
    const auto given = services_.editors.find(step.kind);
    // A given transcode editor takes its own route because a refused save has to open it again.
    // Without one, transcode matches no branch below and ends in the JSON box.
    if (step.kind == QLatin1StringView("transcode") && given != services_.editors.end()) {
        openTranscodeEditor(given->second, pipeline, index, step.settings);
        return;
    }
    StepSettingsEditor open;
    if (given != services_.editors.end()) {
        open = given->second;
    } else if (step.kind == QLatin1StringView("lookup")) {
        open = &editLookupStepSettings;
    } else if (step.kind == QLatin1StringView("rename")) {
        open = &editRenameStepSettings;
    } else if (step.kind == QLatin1StringView("move_to_library")) {
        // The dialog follows the roots the panel's lists read, so a root
        // added or removed elsewhere shows while it is open.
        MoveStepRoots roots;
        // The dialog may call this after the model is gone, so the model is held weakly and an
        // empty reading is returned then.
        roots.current = [model = QPointer(model_.get())] {
            if (!model) return MoveStepRoots::Read{};
            return MoveStepRoots::Read{model->summarySources().libraryRoots,
                                       model->summarySources().libraryRootsError};
        };
        // The connection is bound to the caller's context object, so it ends with that object. The
        // `redraw` called here is the parameter, not the panel's method.
        roots.follow = [model = QPointer(model_.get())](QObject* context, std::function<void()> redraw) {
            if (model) QObject::connect(model, &PipelinesPanelModel::templatesChanged, context, std::move(redraw));
        };
        // Fits the move dialog, which takes more arguments, to the common editor signature. The
        // roots and the folder picker are held by value, so they last as long as the dialog's
        // callback.
        open = [roots, pick = services_.pickFolder](QWidget* parent, const Json& settings,
                                                    std::function<void(std::optional<Json>)> done) {
            editMoveStepSettings(parent, settings, roots, pick, std::move(done));
        };
    } else {
        editSettingsAsJson(this, step, [panel, pipeline, index](const Json& settings) {
            if (panel && panel->isVisible()) panel->model_->saveStepSettings(pipeline, index, settings);
        });
        return;
    }
    // Each branch above has either set `open` or returned. An empty answer means the editor was
    // left without a choice, and nothing is saved.
    open(this, step.settings, [panel, pipeline, index, step](const std::optional<Json>& settings) {
        if (!panel || !panel->isVisible() || !settings) return;
        // This kind is not saved as plain settings: only the profile id is taken from the answer
        // and given to the model. An answer without a whole number there changes nothing.
        if (step.kind == QLatin1StringView("regex_rename")) {
            // The picker answers with a profile.
            if (const auto chosen = settingWholeNumber(*settings, "renameProfileId"))
                panel->model_->chooseRegexProfile(pipeline, index, *chosen);
            return;
        }
        panel->model_->saveStepSettings(pipeline, index, *settings);
    });
}

// Opens the editor, and opens it again for as long as the save is refused. The round ends when the
// save goes through, the editor is left without a choice, or the panel is gone or hidden. Editor,
// pipeline and index are copied into each round, as the references passed in do not last until the
// answer.
void PipelinesPanel::openTranscodeEditor(const StepSettingsEditor& editor, const PipelineTemplate& pipeline, int index,
                                         const Json& settings) {
    QPointer<PipelinesPanel> panel(this);
    editor(this, settings, [panel, editor, pipeline, index](const std::optional<Json>& chosen) {
        if (!panel || !panel->isVisible() || !chosen) return;
        // A refused save (the originals question) opens the editor again
        // with what was chosen, for another choice for the originals.
        panel->model_->saveStepSettings(pipeline, index, *chosen, [panel, editor, pipeline, index, chosen](bool saved) {
            if (!saved && panel && panel->isVisible()) panel->openTranscodeEditor(editor, pipeline, index, *chosen);
        });
    });
}

void PipelinesPanel::copyAiGuide() {
    // The guide is copied even when the panel is hidden; only the notice below depends on being
    // visible.
    QGuiApplication::clipboard()->setText(buildAiPipelineGuide(model_->templates()));
    if (!isVisible()) return;
    QLabel* content = toneLabel(QStringLiteral("Paste it into Claude (or any AI) and describe the flow you want. "
                                               "Pipelines cannot load the file it replies with yet: make a new pipeline "
                                               "and add its steps in the same order."),
                                12, TextTone::Secondary);
    NoticeHost::of(this)->show({QStringLiteral("AI pipeline guide copied"), content, NoticeSeverity::Success, true, false});
}

// Decides whether a step list that disposes of originals may be saved. Without the app lock's
// check it is refused; if the pipeline already disposed of originals, only the lock is asked;
// otherwise the user is asked about the originals first and the lock second. The refusing paths
// answer false rather than leave the model waiting.
void PipelinesPanel::guardOriginals(const std::vector<PipelineStep>& before, const std::vector<PipelineStep>&,
                                    std::function<void(bool)> answer) {
    // Without the app lock's check such a pipeline is never saved: the user
    // hears why, and nothing else is asked.
    const OfferedAction offer = OfferedAction::backedBy(services_.confirmDeleteWithPin);
    if (!offer.available()) {
        // The refusal goes out first and does not depend on visibility; a hidden panel just shows
        // no notice.
        answer(false);
        if (isVisible()) {
            QLabel* content = toneLabel(offer.described(QStringLiteral("Saving a pipeline that disposes of original "
                                                                       "files")),
                                        12, TextTone::Secondary);
            content->setObjectName(QStringLiteral("originals-guard-unavailable"));
            NoticeHost::of(this)->show(
                {QStringLiteral("Pipeline not saved"), content, NoticeSeverity::Warning, true, false});
        }
        return;
    }
    QPointer<PipelinesPanel> panel(this);
    // Every save of such a pipeline asks the app lock again.
    auto withPin = [panel, answer](bool allowed) {
        // A no, a destroyed panel and a hidden panel all count as a refusal, since the lock's
        // prompt needs a visible panel to stand over.
        if (!allowed || !panel || !panel->isVisible()) {
            answer(false);
            return;
        }
        // The lock's check returns its result directly, and that result is the final answer to the
        // model.
        answer(panel->services_.confirmDeleteWithPin(panel));
    };
    // The old steps already disposed of originals, so that choice was made before. Changing
    // another setting of such a pipeline brings up the lock, but not the question again.
    if (stepListDeletesOriginals(before)) {
        withPin(true);
        return;
    }
    // The question needs a visible panel to open over, so a hidden one refuses the save.
    if (!isVisible()) {
        answer(false);
        return;
    }
    // Without a trash service the defaults of TrashFacts apply, trash on and 30 days kept, and the
    // question is worded for the trash.
    const TrashFacts trash = services_.trashFacts ? services_.trashFacts() : TrashFacts{};
    askOriginalsDisposal(this, trash, std::move(withPin));
}

}  // namespace vlx
