/*
 * Carries a duplicate clean-up from the user's click to the controller's delete request. Both
 * delete paths plan first, look up the subtitle languages beside the copies that stay, ask for
 * confirmation, ask for the credential, and end in requestAndShow(). Dialogs and look-ups give the
 * page time to close, so it is held in a QPointer and tested again after each of them.
 * Continuations copy the hooks, but the controller and settings in them are references, so both
 * objects must outlive a pending call. Marking a group as intentional skips the questions and
 * offers an undo in a notice.
 */
#include "app/trash/ui/duplicates/duplicate_cleanup_dialogs.h"

#include "app/core/guarded_continuation.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/notices.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <memory>

namespace vlx {
namespace {

constexpr std::chrono::milliseconds kMarkedNoticeDuration{12000};

// Last step of both delete paths. The request goes out whether or not the page stays open; a page
// that has closed by then just never shows the result.
void requestAndShow(const QPointer<QWidget>& page, const DuplicateCleanupHooks& hooks,
                    const std::vector<DuplicateDeleteJob>& jobs, const QString& credential) {
    // The callback takes its own copy of showDeleteResult because `hooks` is a reference that may
    // no longer be valid when the result arrives.
    continueOnThreadOf(page.data(), hooks.controller.requestDelete(jobs, credential),
                       [page, show = hooks.showDeleteResult](const DuplicateDeleteResult& result) {
                           if (pageStillShown(page) && show) show(result);
                       });
}

// The widget is built without a parent and handed on through NoticeSpec::content. Both connections
// use it as their context, so they end when it is destroyed.
QWidget* markedNoticeContent(const std::function<void()>& openSettings, const std::function<void()>& undo) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* body = new LinkButton(QString::fromUtf8(kMarkedIntentionalBody), content);
    body->setObjectName(QStringLiteral("markedIntentionalSettingsLink"));
    QFont underlined = body->font();
    underlined.setUnderline(true);
    body->setFont(underlined);
    QObject::connect(body, &QPushButton::clicked, content, [openSettings] {
        if (openSettings) openSettings();
    });
    auto* undoButton = new QPushButton(QStringLiteral("Undo"), content);
    undoButton->setObjectName(QStringLiteral("markedIntentionalUndo"));
    // Connected directly, without the empty check that openSettings gets, so `undo` must hold a
    // callable.
    QObject::connect(undoButton, &QPushButton::clicked, content, undo);
    row->addWidget(body, 1);
    row->addWidget(undoButton);
    return content;
}

}  // namespace

CleanupAnswer askCleanupConfirmation(QWidget* parent, const CleanupConfirmation& texts) {
    ConfirmQuestion question;
    question.title = texts.title;
    question.text = texts.paragraphs.join(QStringLiteral("\n\n"));
    question.accept = texts.confirmButton;
    // The user chose the clean-up a moment ago; Return goes ahead with it.
    question.returnAnswers = QuestionDefault::accept;
    question.boxName = QStringLiteral("duplicateCleanupConfirmation");
    question.cancelName = QStringLiteral("duplicateCleanupCancel");
    question.acceptName = QStringLiteral("duplicateCleanupConfirm");
    // Without a save text there is no box, and a yes then comes back as false rather than as
    // nothing.
    if (texts.saveBox)
        question.checkBox = QuestionCheckBox{*texts.saveBox, true, QStringLiteral("duplicateCleanupSaveSubtitles")};
    return askToConfirmWithCheck(parent, question);
}

TextNoticeOptions nextStep(const QString& next) {
    TextNoticeOptions options;
    options.next = next;
    return options;
}

std::optional<QString> authorizeDuplicateDelete(QWidget* parent, const QString& prompt) {
    // Only asked here: the controller checks the text before it deletes anything.
    return askDeleteCredential(parent, prompt);
}

void applyRecommendations(QWidget* page, const DuplicateCleanupHooks& hooks,
                          const std::vector<DuplicateGroupRow>& rows) {
    RecommendationPlan plan = planRecommendations(rows);
    // With nothing to delete, the user sees no question and no look-up starts.
    if (plan.filesToDelete.empty()) return;
    const bool trashOn = isTrashEnabled(hooks.settings);
    const QPointer<QWidget> guard(page);
    continueOnThreadOf(page, hooks.controller.sidecarLanguagesBesideKeepers(planPairs(plan)),
                       [guard, hooks, plan = std::move(plan), trashOn](const std::map<QString, QStringList>& beside) {
                           if (!pageStillShown(guard)) return;
                           // Keyed by file path. If one file would lose two tracks and another
                           // one, trackCount becomes 3 and tracks.size() is 2, and the
                           // confirmation gets both numbers.
                           const std::map<QString, TrackInventory> tracks = planSubtitlesToRescue(plan, beside);
                           int trackCount = 0;
                           for (const auto& [path, list] : tracks) trackCount += int(list.size());
                           const CleanupAnswer answer =
                               hooks.confirm(guard, applyConfirmation(plan, trashOn, trackCount, int(tracks.size())));
                           // This tests whether there is an answer, not its value: false means yes
                           // with the save box unticked and goes on to the credential.
                           if (!answer || !pageStillShown(guard)) return;
                           const std::optional<QString> credential =
                               hooks.authorizeDelete(guard, applyCredentialPrompt(int(plan.filesToDelete.size())));
                           // An empty credential goes on, because it means none is needed; only a
                           // missing one stops here.
                           if (!credential || !pageStillShown(guard)) return;
                           requestAndShow(guard, hooks, planDeleteJobs(plan, tracks, *answer), *credential);
                       });
}

void deleteDuplicateCopy(QWidget* page, const DuplicateCleanupHooks& hooks, const DuplicateGroupRow& row,
                         const DuplicateGroupMember& copy) {
    // The copy that stays and is compared for subtitles; there may be none.
    const std::optional<DuplicateGroupMember> reference = referenceCopyFor(row, copy);
    const QPointer<QWidget> guard(page);
    // Captures copies of the group, the copy and the reference, since the look-up may finish after
    // this function has returned and its reference parameters are gone.
    auto ask = [guard, hooks, group = row.group, copy, reference](const TrackInventory& tracks) {
        if (!pageStillShown(guard)) return;
        const bool trashOn = isTrashEnabled(hooks.settings);
        const QString referenceName = reference ? copyDisplayName(*reference) : QString();
        const CleanupAnswer answer =
            hooks.confirm(guard, deleteOneConfirmation(copyDisplayName(copy), trashOn, tracks, referenceName));
        if (!answer || !pageStillShown(guard)) return;
        const std::optional<QString> credential = hooks.authorizeDelete(guard, deleteOneCredentialPrompt());
        if (!credential || !pageStillShown(guard)) return;
        // Tracks go into the job only when the box was left ticked and a copy stays to receive
        // them. With two tracks found and the box unticked, the inventory is empty and the copy is
        // still deleted.
        const DuplicateDeleteJob job{copy, group, reference, *answer && reference ? tracks : TrackInventory{}};
        requestAndShow(guard, hooks, {job}, *credential);
    };
    // With no copy to compare against there are no languages to look up, so the questions are
    // asked at once with an empty inventory.
    if (!reference) {
        ask({});
        return;
    }
    continueOnThreadOf(page, hooks.controller.sidecarLanguagesBesideKeepers({{copy, *reference}}),
                       [ask, copy, reference](const std::map<QString, QStringList>& beside) {
                           ask(subtitlesToRescue(copy, *reference, beside));
                       });
}

void markGroupIntentional(QWidget* page, const DuplicateCleanupHooks& hooks, const DuplicateGroup& group,
                          const std::function<void(const QString& key)>& unselect) {
    // The undo can run long after `hooks` is gone, so it keeps a pointer to the controller, which
    // must outlive the notice.
    DuplicatesController* controller = &hooks.controller;
    const bool marked = controller->markIntentional(group);
    if (!pageStillShown(page)) return;
    if (!marked) {
        showTextNotice(page, QStringLiteral("Could not mark the group as intentional"),
                       nextStep(QStringLiteral("The setting could not be saved; nothing was changed. Try again.")));
        return;
    }
    // Reached only once the marking is saved, so a failed save leaves the selection as it was.
    if (unselect) unselect(group.key);
    // The undo is needed to build the notice, yet it must close that same notice. This shared slot
    // starts empty and is filled once show() returns the bar.
    auto bar = std::make_shared<QPointer<NoticeBar>>();
    const QPointer<QWidget> guard(page);
    // The marking is taken back even if the page has gone; the page is needed only to report a
    // failure.
    auto undo = [bar, controller, guard, key = group.key] {
        closeNoticeBar(*bar);
        if (!controller->unmarkIntentional(key) && guard)
            showTextNotice(guard, QStringLiteral("Could not undo the marking"),
                           nextStep(QStringLiteral("The setting could not be saved; the group stays marked.")));
    };
    NoticeSpec spec;
    spec.title = QString::fromUtf8(kMarkedIntentionalTitle);
    spec.severity = NoticeSeverity::Success;
    spec.closable = true;
    spec.longContent = true;
    spec.content = markedNoticeContent(hooks.openStorageSettings, undo);
    *bar = NoticeHost::of(page)->show(spec, kMarkedNoticeDuration);
}

}  // namespace vlx
