/*
 * Turns the dashboard's figures into a list of suggested actions and draws it as a card.
 * buildNextStepsSection() collects the counts and the FFprobe step in one structure and the
 * available callbacks in another, and nextStepItems() makes the list from both.
 * buildNextStepsCard() then draws a row for each item, or an all-clear card when the list is
 * empty. The button callbacks run well after the drawing, so whatever they point to has to live
 * longer than the call that built them.
 */
#include "app/views/ui/dashboard/sections/next_steps_section.h"

#include "app/catalog/scan/file_enrichment.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"
#include "app/views/ui/dashboard/compliance/check_runs.h"
#include "app/views/ui/dashboard/compliance/send_to_yard.h"
#include "app/views/ui/dashboard/ffprobe/ffprobe_next_step_item.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/blocks/block_style.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The FFprobe item, from the state that follows the presence check and the
// files still waiting for their file data.
std::optional<NextStepItem> fileAnalysisStep(DashboardSectionContext& context) {
    FfprobeStepState& state = ffprobeStepState(context);
    // The argument tells the state whether an installer is available. An empty result means there
    // is nothing to suggest, and the item is left out of the list.
    const std::optional<FfprobeNextStep> step =
        state.nextStep(static_cast<bool>(context.services.ffmpegInstaller.install));
    if (!step) return std::nullopt;
    NextStepItem item;
    item.title = step->title;
    item.description = step->description;
    // Only the warning tone is carried over as such; any other tone becomes Accent.
    item.tone = step->tone == FfprobeNextStep::Tone::warning ? NextStepTone::Warning : NextStepTone::Accent;
    item.topic = NextStepTopic::FileAnalysis;
    // Returning with neither a label nor an action makes nextStepRow() leave out the button
    // altogether.
    if (step->action == FfprobeNextStep::Action::none) return item;
    // The label is set before the reader is checked, because nextStepRow() makes a button for a
    // label even when there is no action behind it.
    item.buttonLabel = step->buttonLabel;
    // Without the file reader the step is listed with its button unavailable.
    const bool canRead = context.services.fileEnrichment != nullptr && context.services.runInBackground;
    if (step->action == FfprobeNextStep::Action::readPendingFiles && !canRead) return item;
    if (step->action == FfprobeNextStep::Action::checkAgain) {
        // The state can be destroyed while the row is still on screen. The QPointer is null by
        // then and the click does nothing.
        item.action = [state = QPointer(&state)] {
            if (state) state->checkPresence();
        };
    } else if (step->action == FfprobeNextStep::Action::install) {
        // The runner, the installer and the backfill callback are copied, so the click does not
        // reach back into the context.
        item.action = [state = QPointer(&state), run = context.services.runInBackground,
                       installer = context.services.ffmpegInstaller, backfill = context.services.backfillCodecData] {
            if (state) state->install(run, installer, backfill);
        };
    } else {
        // For readPendingFiles the reader and the runner were both checked above, so the
        // dereference needs no second check.
        item.action = [run = context.services.runInBackground, enrichment = context.services.fileEnrichment] {
            enrichFileDataOn(run, *enrichment, true);
        };
    }
    return item;
}

// Accent leaves the switch for the final return, which also serves a value outside the enum. The
// switch has no default label, so a compiler can warn when a new tone is not handled. The literal
// colours come in pairs, a light shade for the dark theme and a dark one for the light theme.
QColor toneColour(NextStepTone tone, const AppPalette& palette) {
    switch (tone) {
        case NextStepTone::Warning:
            return dashboardWarningAmber(palette);
        case NextStepTone::Error:
            return dashboardErrorRed(palette);
        case NextStepTone::Orange:
            return palette.isDark() ? QColor(253, 186, 116) : QColor(194, 65, 12);
        case NextStepTone::Teal:
            return palette.isDark() ? QColor(94, 234, 212) : QColor(15, 118, 110);
        case NextStepTone::Accent:
            break;
    }
    return palette.accentColor();
}

QIcon topicIcon(NextStepTopic topic) {
    switch (topic) {
        case NextStepTopic::FileAnalysis:
            return appIcon(QStringLiteral("media"));
        case NextStepTopic::Naming:
            return appIcon(QStringLiteral("rename"));
        case NextStepTopic::Integrity:
            return appIcon(QStringLiteral("shield"));
        case NextStepTopic::Subtitles:
            return appIcon(QStringLiteral("subtitles"));
        case NextStepTopic::ServerMatch:
            return appIcon(QStringLiteral("server"));
        case NextStepTopic::UnsureMatches:
            return appIcon(QStringLiteral("help"));
        case NextStepTopic::LargeFiles:
            return appIcon(QStringLiteral("folder"));
    }
    // A value outside the listed topics gets a null icon, so a new topic needs its own case above.
    return {};
}

// `name` has to match the `QFrame#...` selector in the caller's style sheet; if the two differ,
// the card loses its background and border.
QFrame* card(const QString& name) {
    auto* frame = new QFrame;
    frame->setObjectName(name);
    return frame;
}

}  // namespace

QWidget* nextStepRow(const NextStepItem& item) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("nextStep"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* icon = new QLabel;
    // The colour function captures a copy of the tone and not the item, which is just a reference
    // that may end before the row does.
    const NextStepTone tone = item.tone;
    styleDashboardIcon(icon, topicIcon(item.topic), 18, [tone](const AppPalette& p) { return toneColour(tone, p); });
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(item.title);
    title->setObjectName(QStringLiteral("nextStepTitle"));
    title->setWordWrap(true);
    styleDashboardLabel(title, 13, 600, [](const AppPalette& p) { return p.textPrimaryColor(); });
    texts->addWidget(title);
    QLabel* description = plainLabel(item.description);
    description->setWordWrap(true);
    styleDashboardLabel(description, 11, 400, [](const AppPalette& p) { return p.textSecondaryColor(); });
    texts->addWidget(description);
    layout->addLayout(texts, 1);
    // An action without a label gets the text "Fix". A label without an action still gets a
    // button, with OfferedAction deciding how it is offered.
    if (item.action || item.buttonLabel) {
        // Qt reads a single "&" in button text as a shortcut mark, so the label passes through
        // literalAmpersands() first.
        QPushButton* button = secondaryButton(literalAmpersands(item.buttonLabel.value_or(QStringLiteral("Fix"))));
        // The button is also the context object, so the connection ends with it. The action is
        // copied because `item` is not kept.
        if (item.action) QObject::connect(button, &QPushButton::clicked, button, [action = item.action] { action(); });
        OfferedAction::backedBy(item.action).applyTo(*button, QString());
        layout->addWidget(button, 0, Qt::AlignVCenter);
    }
    return row;
}

QWidget* buildNextStepsCard(const std::vector<NextStepItem>& items) {
    // This branch returns its own frame with its own object name, so the header and the count
    // below are for a list with at least one item.
    if (items.empty()) {
        QFrame* clear = card(QStringLiteral("nextStepsAllClear"));
        auto* row = new QHBoxLayout(clear);
        auto* icon = new QLabel;
        styleDashboardIcon(icon, glyphIcon(Glyph::Success, Qt::black, 24), 20,
                           [](const AppPalette& p) { return p.successColor(); });
        row->addWidget(icon);
        QLabel* text = plainLabel(QStringLiteral("All clear — your library is in good shape"));
        styleDashboardLabel(text, 13, 600, [](const AppPalette& p) { return p.successColor(); });
        row->addWidget(text, 1);
        new RestyleHook(clear, [clear] {
            const AppPalette palette = paletteOf(clear);
            QColor faint = palette.successColor();
            faint.setAlphaF(0.08F);
            clear->setStyleSheet(
                QStringLiteral("QFrame#nextStepsAllClear { background: %1; border: 1px solid %2; border-radius: 8px; }")
                    .arg(cssColor(faint), cssColor(palette.successColor())));
        });
        return clear;
    }
    QFrame* frame = card(QStringLiteral("nextSteps"));
    auto* column = new QVBoxLayout(frame);
    auto* header = new QHBoxLayout;
    auto* icon = new QLabel;
    styleDashboardIcon(icon, glyphIcon(Glyph::Tip, Qt::black, 24), 18,
                       [](const AppPalette& p) { return p.accentColor(); });
    header->addWidget(icon);
    QLabel* title = plainLabel(QStringLiteral("Next steps"));
    styleDashboardLabel(title, 15, 700, [](const AppPalette& p) { return p.textPrimaryColor(); });
    header->addWidget(title, 1);
    // One item reads "1 action", three read "3 actions".
    const auto n = static_cast<qint64>(items.size());
    QLabel* count =
        plainLabel(QString::number(n) + QStringLiteral(" action") + (n == 1 ? QString() : QStringLiteral("s")));
    count->setObjectName(QStringLiteral("nextStepsCount"));
    styleDashboardLabel(count, 12, 400, [](const AppPalette& p) { return p.textSecondaryColor(); });
    header->addWidget(count);
    column->addLayout(header);
    // The rows keep the order of the list; any ranking has to be done before it gets here.
    for (const NextStepItem& item : items) column->addWidget(nextStepRow(item));
    new RestyleHook(frame, [frame] {
        const AppPalette palette = paletteOf(frame);
        frame->setStyleSheet(
            QStringLiteral("QFrame#nextSteps { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(cssColor(palette.surfaceColor()), cssColor(palette.borderColor())));
    });
    return frame;
}

QWidget* buildNextStepsSection(DashboardSectionContext& context) {
    const DashboardFigures& f = context.figures;
    const DashboardServices& services = context.services;
    NextStepFigures figures;
    figures.fileAnalysis = fileAnalysisStep(context);
    if (services.compliance != nullptr) {
        // While there is no overview yet, `naming` is left unset instead of being filled with
        // zeros, which would read as a library that was checked and found empty.
        if (const std::optional<ComplianceOverview> checked = services.compliance->overview()) {
            figures.naming = NamingComplianceCounts{checked->totalFiles, checked->compliantFiles,
                                                    static_cast<qint64>(checked->listedDeviations)};
        }
    }
    figures.integrityIssues = f.integrityIssues;
    figures.filesWithoutSubtitles = f.filesWithoutSubtitles;
    figures.openMatchIssues = f.openMatchIssues;
    figures.unsure = f.unsureMatches;
    // Three large episodes and two large films give 5. Both lists are dereferenced without a
    // check, so the figures must hold them even when they are empty.
    figures.largeFiles = static_cast<qint64>(f.oversizedEpisodes->size() + f.oversizedFilms->size());

    NextStepActions actions;
    // Sending needs both the path processing and the compliance service. If either is missing the
    // action stays empty, and nextStepItems() receives it that way.
    if (services.processPaths && services.compliance != nullptr) {
        // `held` is the address of the context's services, not of the local reference, so the
        // services must outlive the button. The view is checked twice: at the click, and again
        // when the compliance result arrives, as it may have closed in between.
        actions.sendNamingDeviations = [held = &services, view = QPointer<QWidget>(context.view)] {
            if (!view) return;
            withComplianceResult(view, *held, [view, held](const std::shared_ptr<const ComplianceResult>& checked) {
                if (view) sendAllDeviationsToSwitchingYard(view, *held, checked);
            });
        };
    }
    // These callbacks are passed on as they are, so one that is not set stays empty in the
    // actions.
    actions.openUnreadableFiles = services.openUnreadableFiles;
    actions.openSubtitleGeneration = services.openSubtitleGeneration;
    actions.openMatchChecker = services.openMatchChecker;
    actions.goToPage = services.goToPage;
    return buildNextStepsCard(nextStepItems(figures, actions));
}

}  // namespace vlx
