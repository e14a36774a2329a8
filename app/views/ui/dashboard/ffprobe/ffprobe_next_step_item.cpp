#include "app/views/ui/dashboard/ffprobe/ffprobe_next_step_item.h"

#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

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

}  // namespace

FfprobeStepState& ffprobeStepState(DashboardSectionContext& context) {
    return context.states.get<FfprobeStepHolder>(QStringLiteral("ffprobe.step"), context.view).follow(context);
}

}  // namespace vlx
