#include "app/views/ui/dashboard/ffprobe/ffprobe_next_step_item.h"

#include "app/library/scan/file_enrichment.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"
#include "app/views/ui/dashboard/blocks/block_style.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Holds the state for the view; made by the section states on first use.
class FfprobeStepHolder : public QObject {
public:
    explicit FfprobeStepHolder(QObject* parent) : QObject(parent) {}

    FfprobeStepState& follow(const DashboardSectionContext& context) {
        if (state_ == nullptr) {
            state_ =
                new FfprobeStepState(FfmpegLocator(), context.services.database, context.services.fileEnrichment, this);
            connect(state_, &FfprobeStepState::changed, this, [redraw = context.redraw] {
                if (redraw) redraw();
            });
        }
        return *state_;
    }

private:
    FfprobeStepState* state_ = nullptr;
};

PaletteColour toneColour(FfprobeNextStep::Tone tone) {
    if (tone == FfprobeNextStep::Tone::accent) return [](const AppPalette& palette) { return palette.accentColor(); };
    return [](const AppPalette& palette) { return dashboardWarningAmber(palette); };
}

}  // namespace

FfprobeStepState& ffprobeStepState(DashboardSectionContext& context) {
    return context.states.get<FfprobeStepHolder>(QStringLiteral("ffprobe.step"), context.view).follow(context);
}

QWidget* buildFfprobeNextStep(DashboardSectionContext& context) {
    FfprobeStepState& state = ffprobeStepState(context);
    const std::optional<FfprobeNextStep> step = state.nextStep();
    if (!step) return nullptr;
    const DashboardServices& services = context.services;
    if (step->action == FfprobeNextStep::Action::readPendingFiles &&
        (services.fileEnrichment == nullptr || !services.runInBackground)) {
        return nullptr;
    }

    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, px(4), 0, px(4));
    auto* icon = new QLabel;
    styleDashboardIcon(icon, appIcon(QStringLiteral("media")), 20, toneColour(step->tone));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(px(2));
    auto* title = new QLabel(step->title);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    styleDashboardLabel(title, 13, QFont::DemiBold, toneColour(step->tone));
    texts->addWidget(title);
    texts->addWidget(toneLabel(step->description, 12, TextTone::Secondary));
    row->addLayout(texts, 1);

    QPushButton* button = secondaryButton(step->buttonLabel);
    if (step->action == FfprobeNextStep::Action::checkAgain) {
        button->setEnabled(!state.checking());
        QObject::connect(button, &QPushButton::clicked, item, [state = QPointer(&state)] {
            if (state) state->checkPresence();
        });
    } else {
        QObject::connect(button, &QPushButton::clicked, item,
                         [enrichment = services.fileEnrichment, run = services.runInBackground] {
                             enrichFileDataOn(run, *enrichment, true);
                         });
    }
    row->addWidget(button, 0, Qt::AlignVCenter);
    return item;
}

}  // namespace vlx
