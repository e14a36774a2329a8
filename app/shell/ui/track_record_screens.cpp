#include "app/shell/ui/track_record_screens.h"

#include "app/catalog/roots/library_removal.h"
#include "app/home_media/library_provider.h"
#include "app/match_audit/match_checker_parts.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/coach_tip_host.h"
#include "app/subtitles/files/review/review_library_links.h"
#include "app/track_record/track_record_selection.h"
#include "app/track_record/ui/track_record_screen.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"

#include <memory>

namespace vlx {

TrackRecordSelection& trackRecordSelection(ShellContext& shell) {
    if (auto* made = shell.findChild<TrackRecordSelection*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    return *new TrackRecordSelection(&shell);
}

QWidget* makeTrackRecordScreen(ShellContext& shell, const QString& source, const QString& changeType,
                               std::function<void()> back) {
    AppProviders& providers = shell.providers();
    TrackRecordScreenServices services{
        providers.rename().trackRecord(),
        trackRecordSelection(shell),
        providers.db().databaseHandle(),
        std::make_shared<LibraryRemoval>(providers.db().databaseHandle(), providers.library().scanExclusions(),
                                         providers.core().clock()),
        providers.db().auditLog(),
        providers.core().settings(),
        providers.library().matchChecker().revert(),
        SubtitleLinkHooks{&relinkAfterUndo, &relinkAfterRejectionUndone},
        [&providers] { (void)providers.rename().yardEnrichment().overlayChosenNames(); },
    };
    auto* screen = new TrackRecordScreen(services, TrackRecordScreenFilters{source, changeType});
    QObject::connect(screen, &TrackRecordScreen::backRequested, screen, std::move(back));
    for (const QString& tipId : {QStringLiteral("track-record.search"), QStringLiteral("track-record.revert")}) {
        if (auto* control = screen->findChild<QWidget*>(tipId)) anchorInPlace(tipId, control);
    }
    QObject::connect(screen, &TrackRecordScreen::firstShown, screen,
                     [&shell] { shell.showCoachTipFor(QStringLiteral("trackRecordOpened")); });
    return screen;
}

}  // namespace vlx
