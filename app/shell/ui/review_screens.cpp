/*
 * Builds the review list page and the window's count of items still to review, both over the same
 * library streams and the same store of decisions. The page writes decisions to the store and then
 * tells the count, which reads the decided paths again through its callback. The count is made on
 * first request as a child of the shell, and the navigation badge follows its signal. The shell
 * and its providers must outlive all of them.
 */
#include "app/shell/ui/review_screens.h"

#include "app/browse/review/needs_review_count.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/browse/ui/review/review_list_page.h"
#include "app/platform/file_manager.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/library_screens.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/review_dismissal_store.h"

namespace vlx {
namespace {

LibraryStreamContext reviewStreams(AppProviders& providers) {
    LibraryStreamContext context;
    context.database = providers.db().databaseHandle();
    context.gate = &providers.core().gate();
    // Ties the context to the scanner; the page and the count each get a context of their own from
    // this function.
    followLibraryScans(context, providers.library().libraryScanner());
    return context;
}

QSet<QString> decidedPathsOf(ReviewDismissalStore& store) {
    const ReviewDecisions decisions = store.readReviewDismissals();
    QSet<QString> paths;
    // Takes the keys whatever was decided: accepted and ignored items both count as decided.
    for (auto it = decisions.cbegin(); it != decisions.cend(); ++it) paths.insert(it.key());
    return paths;
}

}  // namespace

NeedsReviewCount& needsReviewCount(ShellContext& shell) {
    // The shell's child list is what keeps the count single; the parent given below lets the next
    // call find it here.
    if (auto* made = shell.findChild<NeedsReviewCount*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    AppProviders& providers = shell.providers();
    return *new NeedsReviewCount(
        reviewStreams(providers), [&providers] { return decidedPathsOf(providers.rename().reviewDismissals()); },
        &shell);
}

void followNeedsReviewCount(ShellContext& shell, QWidget* entry, std::function<void(int count)> show) {
    NeedsReviewCount& count = needsReviewCount(shell);
    // Shows the present count at once, since the signal tells only of later changes. It must stay
    // before the connect, which moves `show` away.
    show(count.count());
    QObject::connect(&count, &NeedsReviewCount::countChanged, entry, std::move(show));
}

QWidget* makeReviewListPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // The decisionsChanged entry links the page to the badge: without it, the count would not hear
    // of decisions made here.
    ReviewListServices services{
        .streams = reviewStreams(providers),
        .runInBackground = backgroundRunner(providers),
        .decidedPaths = [&providers] { return decidedPathsOf(providers.rename().reviewDismissals()); },
        .recordDecisions =
            [&providers](const QStringList& paths, ReviewOutcome outcome) {
                // Any outcome other than accepted is stored as Ignored, so a new outcome would
                // need a case of its own.
                providers.rename().reviewDismissals().setReviewDecisions(
                    paths, outcome == ReviewOutcome::accepted ? ReviewDecision::Accepted : ReviewDecision::Ignored);
            },
        .forgetDecisions =
            [&providers](const QStringList& paths) {
                providers.rename().reviewDismissals().forgetReviewDecisions(paths);
            },
        .decisionsChanged = [&shell] { needsReviewCount(shell).decisionsChanged(); },
        .sendToYard =
            [&shell](QWidget* page, const QStringList& paths, std::function<void(bool)> done) {
                shell.providers().rename().yardIntake().sendReviewItemsToYard(
                    paths, libraryIntakeScreenCalls(shell, page), std::move(done));
            },
        .revealInFileManager = [](const QString& path) { return platform::revealInFileManager(path); },
        .fixInTurn = fixMatchInTurn(shell),
    };
    return new ReviewListPage(std::move(services));
}

}  // namespace vlx
