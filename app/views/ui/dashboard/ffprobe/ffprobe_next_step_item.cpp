/*
 * Keeps one ffprobe step state for the dashboard and connects its signals to the page: a change
 * redraws it, a notice is shown over it, and the end of a codec backfill makes the summary out of
 * date. The state is created on the first request and handed out again on later redraws.
 */
#include "app/views/ui/dashboard/ffprobe/ffprobe_next_step_item.h"

#include "app/ui_kit/notices.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QPointer>

namespace vlx {
namespace {

void showInstallNotice(QWidget* view, const FfprobeInstallNotice& notice) {
    switch (notice.kind) {
        case FfprobeInstallNotice::Kind::started:
            showClosableNotice(view, notice.title, notice.text, NoticeSeverity::Info);
            return;
        case FfprobeInstallNotice::Kind::installed:
        case FfprobeInstallNotice::Kind::filled:
            // An empty text is passed as no text, so the notice shows its title alone.
            showClosableNotice(view, notice.title,
                               notice.text.isEmpty() ? std::nullopt : std::optional<QString>(notice.text),
                               NoticeSeverity::Success);
            return;
        case FfprobeInstallNotice::Kind::failed:
            showTextNotice(view, notice.title, {notice.text, std::chrono::milliseconds(8000), std::nullopt});
            return;
    }
}

// Holds the state for the view; made by the section states on first use.
class FfprobeStepHolder : public QObject {
public:
    explicit FfprobeStepHolder(QObject* parent) : QObject(parent) {}

    // Creates and connects the state once. Later calls return it without looking at their context,
    // so the services and view of the first call stay in use. Connecting on each call would repeat
    // redraws and notices.
    FfprobeStepState& follow(const DashboardSectionContext& context) {
        if (state_ == nullptr) {
            state_ = new FfprobeStepState(context.services.ffmpegTools, context.services.database,
                                          context.services.fileEnrichment, this);
            // The redraw function is copied, because the context is a reference and may be gone
            // when the signal comes.
            connect(state_, &FfprobeStepState::changed, this, [redraw = context.redraw] {
                if (redraw) redraw();
            });
            connect(state_, &FfprobeStepState::notice, this,
                    [view = QPointer<QWidget>(context.view)](const FfprobeInstallNotice& notice) {
                        if (view) showInstallNotice(view, notice);
                    });
            // A backfill changes stored codec data, so figures summed up before it no longer hold.
            // The summary may have gone by then, hence the guarded pointer.
            connect(state_, &FfprobeStepState::codecBackfillEnded, this,
                    [summary = QPointer<StatsSummaryState>(context.services.summary)] {
                        if (summary) summary->invalidate();
                    });
            // Comes after the connections, so that a signal sent during this call already has its
            // receivers.
            state_->followInstaller(context.services.runInBackground, context.services.ffmpegInstaller,
                                    context.services.backfillCodecData);
        }
        return *state_;
    }

private:
    FfprobeStepState* state_ = nullptr;
};

}  // namespace

// The fixed key makes repeated calls find the same holder, and with it the same state.
FfprobeStepState& ffprobeStepState(DashboardSectionContext& context) {
    return context.states.get<FfprobeStepHolder>(QStringLiteral("ffprobe.step"), context.view).follow(context);
}

}  // namespace vlx
