/*
 * Builds the card for one pipeline step, and the optional header above it, from a snapshot of the
 * template, its steps and the queue state. The constructor lays out the number, kind, summary and
 * notes, then makeControls() adds the switches and buttons. Edits go to the panel model as the
 * template plus the step's index; the card does not change its own snapshot, so new facts need a
 * new card. Colours are kept apart from this: restyle hooks store them and paintEvent() draws with
 * what they stored.
 */
#include "app/automation/ui/pipelines/step_card.h"

#include "app/automation/pipeline_screens/step_order_rules.h"
#include "app/automation/pipeline_screens/step_summaries.h"
#include "app/automation/ui/pipelines/pipeline_widget_parts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Object names use the zero-based index while the texts count from 1: the card named "step-card-0"
// shows the number 1.
QString stepKey(const char* prefix, int index) {
    return QString::fromLatin1(prefix) + QString::number(index);
}

}  // namespace

// Returns null when the step needs no header, so the caller must check. The index has to lie
// within the steps, as it is used unchecked.
QWidget* makeStepHeader(const StepCard::Facts& facts, QWidget* parent) {
    const PipelineStep& step = facts.steps[static_cast<std::size_t>(facts.index)];
    // Tested first, so a step that watches another gets the fork line even in a built-in template.
    // For a watched index of 1 the line reads "If step 2 (...) fails".
    if (const auto watched = watchedStepOf(facts.steps, facts.index)) {
        const QString label = stepKindLabel(facts.steps[static_cast<std::size_t>(*watched)].kind);
        return toneLine(QStringLiteral("↳ If step %1 (%2) fails").arg(*watched + 1).arg(label),
                        &AppPalette::amberAccentColor, stepKey("step-fork-label-", facts.index), parent);
    }
    // Limited to built-in templates; in an editable one, each step after the first has a "Runs
    // when" box to show this.
    if (facts.pipeline.isBuiltIn && step.runWhen == StepRunWhen::Always) {
        const auto inputs = resolveStepInputs(facts.steps)[static_cast<std::size_t>(facts.index)];
        QString text = QStringLiteral("Always runs");
        if (!inputs.empty()) {
            // The last of the step's inputs is the one named: inputs 0 and 2 give "after step 3".
            // Without inputs the short text stands.
            const int last = inputs.back();
            text = QStringLiteral("Always runs after step %1 (%2), whatever happened to it")
                       .arg(last + 1)
                       .arg(stepKindLabel(facts.steps[static_cast<std::size_t>(last)].kind));
        }
        return toneLine(text, TextTone::Secondary, stepKey("step-always-label-", facts.index), parent);
    }
    return nullptr;
}

StepCard::StepCard(Facts facts, PipelinesPanelModel& model, std::function<void(int)> editSettings, QWidget* parent)
    : QFrame(parent), facts_(std::move(facts)) {
    const int i = facts_.index;
    // Refers into facts_, not the moved-from parameter, so it stays valid for as long as the card
    // keeps its steps.
    const PipelineStep& step = facts_.steps[static_cast<std::size_t>(i)];
    setObjectName(stepKey("step-card-", i));
    const bool fallback = watchedStepOf(facts_.steps, i).has_value();
    // paintEvent() reads only border_ and bar_, so the hook has to refresh both from the palette
    // and then ask for a repaint.
    new RestyleHook(this, [this, fallback] {
        const AppPalette palette = paletteOf(this);
        border_ = palette.borderColor();
        bar_ = fallback ? std::optional<QColor>(palette.amberAccentColor()) : std::nullopt;
        update();
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    // The number: filled while the step is on, outlined while it is off.
    auto* badge = new QLabel(QString::number(i + 1), this);
    badge->setObjectName(stepKey("step-badge-", i));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(22, 22);
    // The enabled state is copied into the hook, which outlives the local reference to the step.
    // The radius of 11 is half the fixed size of 22, which makes the badge a circle.
    new RestyleHook(badge, [badge, on = step.enabled] {
        const AppPalette palette = paletteOf(badge);
        badge->setStyleSheet(
            on ? QStringLiteral("QLabel { background: %1; color: %2; border-radius: 11px; font-weight: 700; }")
                     .arg(cssColor(palette.accentColor()), cssColor(palette.backgroundColor()))
               : QStringLiteral("QLabel { background: transparent; color: %1; border: 1px solid %1; "
                                "border-radius: 11px; font-weight: 700; }")
                     .arg(cssColor(palette.textMutedColor())));
    });
    top->addWidget(badge);
    const bool editable = !facts_.pipeline.isBuiltIn;
    if (editable) {
        QList<ComboOption> kinds;
        for (const QString& kind : stepKindChoices(step.kind)) kinds << comboOption(kind, stepKindTitle(kind));
        const PipelineTemplate pipeline = facts_.pipeline;
        // The model is captured by reference here and in the other handlers, so it must outlive
        // the card.
        AppComboBox* kindBox = comboBox(step.kind, kinds, [&model, pipeline, i](const QString& kind) {
            model.changeStepKind(pipeline, i, kind);
        });
        kindBox->setObjectName(stepKey("step-kind-", i));
        top->addWidget(kindBox);
    } else {
        // The title takes the spare width here, which pushes "Off" to the right edge of a built-in
        // step's card.
        top->addWidget(toneLabel(stepKindTitle(step.kind), 13, TextTone::Primary, 600, this), 1);
    }
    if (!step.enabled) top->addWidget(toneLine(QStringLiteral("Off"), TextTone::Muted, stepKey("step-off-tag-", i), this));
    // The kind box keeps its width: the number, the kind and "Off" stay together.
    if (editable) top->addStretch(1);
    column->addLayout(top);

    const QString summary = stepSummary(step, model.summarySources());
    if (!summary.isEmpty()) {
        QLabel* line = toneLabel(summary, 12, TextTone::Secondary, 400, this);
        line->setObjectName(stepKey("step-summary-", i));
        column->addWidget(line);
    }
    if (const auto join = fallbackJoinNote(facts_.steps, i))
        column->addWidget(toneLine(*join, TextTone::Secondary, stepKey("step-join-", i), this));
    if (const auto warning = secondFallbackWarning(facts_.steps, i)) {
        column->addWidget(toneLine(QStringLiteral("⚠ ") + *warning, &AppPalette::amberAccentColor,
                                       stepKey("step-second-fallback-warning-", i), this));
    }
    // clearedWatchedIndex is zero-based and is read only when this flag is set, so its default of
    // 0 never names step 1 by accident.
    if (facts_.showClearedContinue) {
        column->addWidget(toneLine(
            QStringLiteral("Step %1's \"Continue if this step fails\" was switched off: if the pipeline carried on past "
                           "its failure, this step could never run.")
                .arg(facts_.clearedWatchedIndex + 1),
            &AppPalette::amberAccentColor, stepKey("step-continue-cleared-", i), this));
    }
    column->addWidget(makeControls(model, std::move(editSettings)));
    // Has to come after makeControls(): findChildren() searches nested widgets too, so labels
    // inside the controls are muted as well, while a label added later would keep its own tone.
    if (!step.enabled) {
        for (QLabel* label : findChildren<QLabel*>()) setTextTone(label, TextTone::Muted);
    }
}

// The base class is not called, so the border and bar below are all the frame that is drawn.
void StepCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 px pen on whole pixels. A card 100 wide gets its edges at
    // 0.5 and 99.5; without the inset, half of the line would fall outside the widget and be cut
    // off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Drawn after the border so that it covers the left edge; a radius of half its 3 px width
    // rounds the ends.
    if (bar_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*bar_);
        painter.drawRoundedRect(QRectF(0, 0, 3, height()), 1.5, 1.5);
    }
}

// Takes the step and queue state from facts_, so the constructor must have filled it before this
// call. The handlers use the card as their context and are disconnected when it is destroyed.
QWidget* StepCard::makeControls(PipelinesPanelModel& model, std::function<void(int)> editSettings) {
    const int i = facts_.index;
    const int count = static_cast<int>(facts_.steps.size());
    const PipelineStep& step = facts_.steps[static_cast<std::size_t>(i)];
    const PipelineTemplate pipeline = facts_.pipeline;
    const bool idle = !facts_.busy;
    const bool editable = !pipeline.isBuiltIn;
    auto* controls = new QWidget(this);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout;
    // The last step has no next step to hand the file to: of three steps, index 2 gets the shorter
    // text.
    const QString offText = i == count - 1 ? QStringLiteral("Off: this step is skipped")
                                           : QStringLiteral("Off: skipped, the file goes straight to the next step");
    auto* enabled = new QCheckBox(step.enabled ? QStringLiteral("On") : offText, controls);
    enabled->setObjectName(stepKey("step-switch-", i));
    // Set before toggled is connected, so showing the stored state does not send an edit to the
    // model. The "Continue" box below keeps the same order.
    enabled->setChecked(step.enabled);
    enabled->setEnabled(idle);
    connect(enabled, &QCheckBox::toggled, this, [&model, pipeline, i](bool on) { model.setStepEnabled(pipeline, i, on); });
    row->addWidget(enabled);
    row->addStretch(1);

    QToolButton* pencil = flatTextButton(QStringLiteral("✎"), editSettingsTooltip(step.kind), stepKey("step-edit-", i), controls);
    pencil->setEnabled(idle);
    // The callback is called without a test for empty, so the card must be given a real one.
    connect(pencil, &QToolButton::clicked, this, [editSettings = std::move(editSettings), i] { editSettings(i); });
    row->addWidget(pencil);
    if (editable) {
        QToolButton* up = flatTextButton(QStringLiteral("↑"), QStringLiteral("Move up"), stepKey("step-move-up-", i), controls);
        // Together with the matching test on "Move down", this keeps the target index in range:
        // with three steps, index 0 cannot go to -1, nor index 2 to 3.
        up->setEnabled(idle && i > 0);
        connect(up, &QToolButton::clicked, this, [&model, pipeline, i] { model.moveStepTo(pipeline, i, i - 1); });
        QToolButton* down =
            flatTextButton(QStringLiteral("↓"), QStringLiteral("Move down"), stepKey("step-move-down-", i), controls);
        down->setEnabled(idle && i < count - 1);
        connect(down, &QToolButton::clicked, this, [&model, pipeline, i] { model.moveStepTo(pipeline, i, i + 1); });
        QToolButton* remove =
            flatTextButton(QStringLiteral("✕"), QStringLiteral("Remove this step"), stepKey("step-remove-", i), controls);
        setTextTone(remove, &AppPalette::dangerTextColor);
        remove->setEnabled(idle);
        connect(remove, &QToolButton::clicked, this, [&model, pipeline, i] { model.removeStepAt(pipeline, i); });
        row->addWidget(up);
        row->addWidget(down);
        row->addWidget(remove);
    }
    column->addLayout(row);

    // The steps that run when this one fails. Having one rules out carrying on after the failure,
    // so the text and the enabled state below both depend on this list.
    const auto fallbacks = stepFallbacks(facts_.steps, i);
    const bool isFallback = step.runWhen == StepRunWhen::Failed;
    QString continueText = QStringLiteral("Continue if this step fails");
    if (isFallback) {
        continueText = QStringLiteral("Continue if this step fails: off for a fallback. If it fails, the file stops.");
    } else if (!fallbacks.empty()) {
        // The first fallback is named, counted from 1: a front index of 3 gives "step 4".
        continueText = QStringLiteral("Continue if this step fails: off, because step %1 runs when it fails")
                           .arg(fallbacks.front() + 1);
    }
    auto* carryOn = new QCheckBox(continueText, controls);
    carryOn->setObjectName(stepKey("step-continue-", i));
    // A fallback is drawn unchecked even if its stored flag is set, to agree with its text.
    carryOn->setChecked(step.continueOnFailure && !isFallback);
    carryOn->setEnabled(idle && fallbacks.empty() && !isFallback);
    connect(carryOn, &QCheckBox::toggled, this,
            [&model, pipeline, i](bool on) { model.setContinueOnFailure(pipeline, i, on); });
    column->addWidget(carryOn);

    // The first step has no earlier step whose outcome it could wait for, so it gets no box.
    if (editable && i > 0) {
        QList<ComboOption> choices;
        for (const QString& key : runsWhenChoices(facts_.steps, i))
            choices << comboOption(key, runsWhenChoiceLabel(facts_.steps, key));
        // The choices are string keys, built from the steps in the snapshot; the model receives
        // the picked key as it is.
        AppComboBox* when = comboBox(currentRunsWhenChoice(step, i), choices, [&model, pipeline, i](const QString& key) {
            model.setRunsWhen(pipeline, i, key);
        });
        when->setObjectName(stepKey("step-runs-when-", i));
        when->setEnabled(idle);
        column->addWidget(settingRow(QStringLiteral("Runs when"), when));
    }
    return controls;
}

}  // namespace vlx
