/*
 * Runs the changes started from the library root screens as chains of question, work on
 * LibraryRootsState and notice. Work is handed to the state with a callback, and each callback
 * first asks stillShown about a QPointer to the view. Since the state belongs to the view, that
 * check has to come before either is touched. The two removals share one flow and differ in
 * wording, and both ways to a new kind end in changeKind.
 */
#include "app/catalog/ui/root_change_flows.h"

#include "app/catalog/roots/folder_job_notice.h"
#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/roots/root_scan_runs.h"
#include "app/catalog/roots/root_screen_texts.h"
#include "app/catalog/roots/scan_progress_text.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/library_questions.h"
#include "app/ui_kit/notices.h"

#include <QPointer>
#include <QWidget>

namespace vlx {

namespace {

// Picks the wording of the question and the notices; the steps of a removal are the same for both.
enum class RemovalPlace { libraryPage, settingsSection };

// A missing authorizeRemoval callback counts as a refusal, so nothing is removed without one. The
// view is checked again after each question, because it can go away while the question waits.
void removeRootFrom(RemovalPlace place, QWidget* view, LibraryRootsState& state, const LibraryRootQuestions& questions,
                    const LibraryRoot& root) {
    // A second press while this root is already being removed ends here, before any question.
    if (state.isRemoving(root.id)) return;
    const QPointer<QWidget> guard(view);
    // The PIN comes first: a refused one is asked nothing more.
    if (!questions.authorizeRemoval || !questions.authorizeRemoval(view) || !stillShown(guard)) return;
    const RootQuestionText question =
        place == RemovalPlace::libraryPage ? libraryPageRemovalQuestion(root.path) : sectionRemovalQuestion(root.path);
    const auto answer = questions.askRemoval(view, question);
    if (!stillShown(guard) || !answer) return;
    const bool clean = *answer == RemovalAnswer::clean;
    // The path is copied because root refers to the caller's parameter, which may be gone when the
    // callback runs. The state is held by reference, so it may be used only after the guard has
    // passed.
    state.removeRoot(root.id, clean, [guard, &state, place, clean, path = root.path](const DbResult<int>& removed) {
        if (!stillShown(guard)) return;
        // A failure skips the provider refresh. The page's notice gets the full path, the
        // section's gets the display name.
        if (!removed) {
            showLibraryNotice(guard, place == RemovalPlace::libraryPage
                                         ? libraryPageRemovalFailedNotice(path, removed.error().message)
                                         : sectionRemovalFailedNotice(rootDisplayName(path), removed.error().message));
            return;
        }
        state.refreshLibraryProviders();
        showLibraryNotice(guard, place == RemovalPlace::libraryPage ? libraryPageRemovedNotice(clean, *removed)
                                                                    : sectionRemovedNotice(clean, *removed));
    });
}

// Last step of a kind change, reached directly or after the Home media question. The name is
// worked out before the work starts, so the callback needs nothing from root.
void changeKind(const QPointer<QWidget>& guard, LibraryRootsState& state, const LibraryRoot& root,
                RootKind newKind) {
    state.changeKind(
        root.id, newKind,
        [guard, &state, name = rootDisplayName(root.path), newKind](const DbResult<RootKindChangeResult>& changed) {
            if (!stillShown(guard)) return;
            if (!changed) {
                showLibraryNotice(guard, kindChangeFailedNotice(name, changed.error().message));
                return;
            }
            // A successful result can still report that nothing changed, and then the providers
            // are not refreshed. The notice is optional too, and is decided separately from the
            // refresh.
            if (changed->changed) state.refreshLibraryProviders();
            if (const auto notice = kindChangedNotice(name, newKind, *changed)) {
                showLibraryNotice(guard, *notice);
            }
        });
}

}  // namespace

void removeRootFromLibraryPage(QWidget* view, LibraryRootsState& state, const LibraryRootQuestions& questions,
                               LibraryRoot root) {
    removeRootFrom(RemovalPlace::libraryPage, view, state, questions, root);
}

void removeRootFromSettingsSection(QWidget* view, LibraryRootsState& state, const LibraryRootQuestions& questions,
                                   LibraryRoot root) {
    removeRootFrom(RemovalPlace::settingsSection, view, state, questions, root);
}

void changeRootKindFromSettingsSection(QWidget* view, LibraryRootsState& state, const LibraryRootQuestions& questions,
                                       LibraryRoot root, RootKind newKind, std::function<void()> declined) {
    if (root.type == newKind || state.isBusy(root.id)) return;
    const QPointer<QWidget> guard(view);
    if (newKind != RootKind::Home || root.type == RootKind::Home) {
        changeKind(guard, state, root, newKind);
        return;
    }
    // The callback gets its own root and declined, as this function may have returned by the time
    // the count arrives. The questions are captured by reference and must therefore outlive the
    // count.
    state.countHomeMoveCandidates(root.id, [guard, &state, &questions, root, newKind,
                                            declined = std::move(declined)](const DbResult<HomeMoveCount>& count) {
        if (!stillShown(guard)) return;
        const QString name = rootDisplayName(root.path);
        // Without a count the question cannot be worded, so the change stops here and declined is
        // called as if the user had said no.
        if (!count) {
            showLibraryNotice(guard, kindChangeFailedNotice(name, count.error().message));
            declined();
            return;
        }
        // With 0 films and 3 episodes the sum is 3 and the user is asked. With 0 and 0 the &&
        // stops before confirm, and the change goes ahead unasked.
        if (count->episodes + count->movies > 0 &&
            !questions.confirm(guard, moveToHomeQuestion(name, count->movies, count->episodes))) {
            // The view may have gone while confirm was open, and declined acts on one of its rows.
            if (stillShown(guard)) declined();
            return;
        }
        if (stillShown(guard)) changeKind(guard, state, root, newKind);
    });
}

void rescanRootFromSettingsSection(QWidget* view, LibraryRootsState& state, LibraryRoot root) {
    const QPointer<QWidget> guard(view);
    // The callback keeps just the display name, not the root, because both notices need no more
    // than that.
    state.rescan(root, [guard, name = rootDisplayName(root.path)](const RootScanResult& result) {
        if (!stillShown(guard)) return;
        // A failed scan uses a text notice so that the message and the error details stay apart; a
        // finished one is worded from its result.
        if (result.error) {
            const FolderJobNotice failed = folderRescanFailureNotice(name, *result.error);
            TextNoticeOptions options;
            options.next = failed.message;
            options.error = failed.details;
            showTextNotice(guard, failed.title, options);
            return;
        }
        showLibraryNotice(guard, rootScanResultNotice(name, result));
    });
}

void scanAllRootsFromSettingsSection(QWidget* view, LibraryRootsState& state) {
    const QPointer<QWidget> guard(view);
    // The callback gets one summary for the whole batch, so "Scan all" ends in a single notice and
    // not one per root.
    state.scanAll([guard](const ScanBatchSummary& summary) {
        if (stillShown(guard)) showLibraryNotice(guard, scanBatchSummaryNotice(summary));
    });
}

}  // namespace vlx
