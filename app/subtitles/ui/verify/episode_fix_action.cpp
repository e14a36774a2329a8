/*
 * Takes an accepted episode detection from plan to renamed file without blocking the screen. The
 * plan is made at once, the clash check runs on the runner, the question is asked back on the
 * screen's thread, and the rename goes to the runner again. A clash or a "no" ends the chain
 * before anything is renamed. The callbacks share a guarded pointer, because the screen can
 * disappear between two steps.
 */
#include "app/subtitles/ui/verify/episode_fix_action.h"

#include "app/subtitles/ui/verify/episode_fix_dialog.h"
#include "app/ui_kit/notices.h"

#include <QPointer>

namespace vlx {
namespace {

void showOutcome(QWidget* screen, const EpisodeFixNotice& notice) {
    if (notice.kind == EpisodeFixNoticeKind::error) {
        TextNoticeOptions options;
        options.next = notice.text;
        options.error = notice.error;
        showTextNotice(screen, notice.title, options);
        return;
    }
    NoticeSpec bar;
    bar.title = notice.title;
    bar.severity = NoticeSeverity::Success;
    bar.closable = true;
    NoticeHost::of(screen)->show(bar);
}

}  // namespace

bool EpisodeFixServices::askEpisodeFixDialog(QWidget* parent, const EpisodeFixConfirmation& lines) {
    return askEpisodeFix(parent, lines);
}

void acceptEpisodeFix(QWidget* screen, const EpisodeFixServices& services, const LibraryEpisode& row,
                      const EpisodeVerificationResult& result, std::function<void()> accepted) {
    const std::optional<EpisodeFix> fix =
        planEpisodeFix(row, result, services.naming ? services.naming() : EpisodeFixNaming{});
    if (!fix) {
        accepted();
        NoticeHost::of(screen)->show(
            {QStringLiteral("Fix accepted; nothing was renamed"), nullptr, NoticeSeverity::Info, false, true});
        return;
    }
    const QPointer<QWidget> guard(screen);
    // The lambdas run after this function has returned, so they hold copies of the row, the
    // services and the plan, not the caller's references.
    auto checked = resultOnRunner<std::variant<EpisodeFixReady, EpisodeFixClash>>(
        services.runner, [row, fix = *fix](std::stop_token) { return checkEpisodeFix(row, fix); });
    continueOnThreadOf(screen, checked, [guard, services, row, fix = *fix, accepted](const auto& check) {
        if (!guard) return;
        if (const auto* clash = std::get_if<EpisodeFixClash>(&check)) {
            showOutcome(guard, episodeFixClashNotice(clash->message));
            return;
        }
        const QString oldPath = std::get<EpisodeFixReady>(check).oldPath;
        // The question can wait a long time with events still running, so the guard is tested
        // again after the answer: a yes for a screen that is gone starts no rename.
        if (!services.confirm(guard, episodeFixConfirmation(row, fix)) || !guard) return;
        // The copied shared_ptr keeps the database alive until the rename ends, even if the screen
        // and its services go first.
        auto renamed = resultOnRunner<EpisodeFixOutcome>(services.runner,
                                                         [database = services.database, oldPath, fix](std::stop_token) {
                                                             return renameToDetectedEpisode(*database, oldPath, fix);
                                                         });
        continueOnThreadOf(guard.data(), renamed, [guard, fix, accepted](const EpisodeFixOutcome& outcome) {
            if (!guard) return;
            // A clash or a failure leaves the card's decision as it was, so the user can try
            // again.
            if (outcome.status == EpisodeFixStatus::renamed) accepted();
            showOutcome(guard, episodeFixNotice(outcome, fix.newName));
        });
    });
}

}  // namespace vlx
