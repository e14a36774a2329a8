// The actions of the review list page: decisions and their undo, the hand-over
// to the Switching Yard, opening folders, Fix match for one item or a run over
// many, the context menu and copying a path.
#include "app/browse/ui/menu_entries.h"
#include "app/browse/ui/review/review_list_page.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/selectable_text.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace vlx {
namespace {

// Keeps order and duplicates, so the size of the result equals the number of items passed in and
// can be used as their count in notices.
QStringList pathsOf(const std::vector<ReviewItem>& items) {
    QStringList paths;
    for (const ReviewItem& item : items) paths << item.path;
    return paths;
}

// Runs a blocking call of the decision store; its failure as a sentence.
template <class Call>
std::optional<QString> failureOf(const Call& call) {
    // An empty optional means success. Catching everything here turns a throwing store into a
    // plain result that the completion handler can test.
    try {
        call();
        return std::nullopt;
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no text to show, so a fixed
        // sentence stands in for it.
        return QStringLiteral("The decisions could not be stored.");
    }
}

}  // namespace

void ReviewListPage::notify(const LibraryNoticeText& notice) {
    showLibraryNotice(this, notice);
}

// An empty string means Fix match can be used. The missing service is tested first, so that reason
// wins over a run that is going.
QString ReviewListPage::fixMatchUnavailable() const {
    if (!services_.fixInTurn) return notInThisBuildReason();
    if (fixRunGoing_) return QStringLiteral("A Fix match run is already going.");
    return {};
}

bool ReviewListPage::fixMatchOffered() const {
    return fixMatchUnavailable().isEmpty();
}

// `single` is the path of the one item decided on, or empty for a batch. The decisions are stored
// in the background, and only after that succeeds do the selection, the list and the notice
// change; a failure leaves them alone and shows its sentence. Both outcomes emit actionFinished,
// while the early return for no items or no store emits nothing.
void ReviewListPage::decide(const std::vector<ReviewItem>& items, ReviewOutcome outcome,
                            std::optional<QString> single) {
    if (items.empty() || !services_.recordDecisions) return;
    const QStringList paths = pathsOf(items);
    // The next item is chosen from the rows as they are before the action.
    const std::optional<QString> next = single ? nextReviewPath(visiblePaths(), *single, {}) : std::nullopt;
    // The store function and the paths are copied into the task, so the background part does not
    // reach into the page.
    calls_.run<std::optional<QString>>([record = services_.recordDecisions, paths, outcome](
                                           std::stop_token) { return failureOf([&] { record(paths, outcome); }); },
                                       [this, paths, outcome, single, next](const std::optional<QString>& failure) {
                                           if (failure) {
                                               notify(decisionFailedNotice(*failure));
                                               Q_EMIT actionFinished();
                                               return;
                                           }
                                           if (services_.decisionsChanged) services_.decisionsChanged();
                                           // A single decision moves on to `next`, worked out
                                           // before the store was touched; a batch has no next
                                           // item and just reports its paths as handled.
                                           single ? selection_.advance(*single, next) : selection_.handled(paths);
                                           reloadDecisions();
                                           showDecisionNotice(paths, outcome);
                                           Q_EMIT actionFinished();
                                       });
}

// Runs after the decision is stored, so a hidden page skips only the notice and its Undo button,
// not the decision.
void ReviewListPage::showDecisionNotice(const QStringList& paths, ReviewOutcome outcome) {
    if (!isVisible()) return;
    const LibraryNoticeText text = decisionNotice(static_cast<int>(paths.size()), outcome);
    qInfo().noquote() << QStringLiteral("Library: notice \"%1\"").arg(text.title);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toneLabel(text.body.value_or(QString()), 12, TextTone::Primary), 1);
    QPushButton* undo = secondaryButton(QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("reviewUndoDecision"));
    undo->setToolTip(decisionUndoTooltip(static_cast<int>(paths.size())));
    row->addWidget(undo, 0, Qt::AlignVCenter);
    NoticeSpec shown;
    shown.title = text.title;
    shown.content = content;
    shown.severity = NoticeSeverity::Success;
    shown.longContent = true;
    shown.closable = true;
    // The bar can go away by itself before Undo is clicked, hence the QPointer, which turns null
    // when the bar is deleted.
    QPointer<NoticeBar> bar = NoticeHost::of(this)->show(shown, text.duration);
    QPointer<ReviewListPage> page(this);
    // The context object is the button, so the connection lives as long as the button does rather
    // than as long as the page. The page is therefore checked through its own QPointer before
    // putBack is called.
    connect(undo, &QPushButton::clicked, undo, [bar, page, paths] {
        closeNoticeBar(bar);
        if (page) page->putBack(paths);
    });
}

// The reverse of decide, used by the Undo button. It re-reads the decisions but leaves the
// selection as it is; after a failure the list is not re-read and the notice tells how many items
// were to be put back.
void ReviewListPage::putBack(const QStringList& paths) {
    if (paths.isEmpty() || !services_.forgetDecisions) return;
    calls_.run<std::optional<QString>>(
        [forget = services_.forgetDecisions, paths](std::stop_token) { return failureOf([&] { forget(paths); }); },
        [this, paths](const std::optional<QString>& failure) {
            if (failure) {
                notify(putBackFailedNotice(static_cast<int>(paths.size()), *failure));
            } else {
                if (services_.decisionsChanged) services_.decisionsChanged();
                reloadDecisions();
                notify(putBackNotice(static_cast<int>(paths.size())));
            }
            Q_EMIT actionFinished();
        });
}

// The service answers through the callback, possibly after the page is gone, so the callback holds
// a QPointer and stops when it is null. An answer of false leaves the selection and the decisions
// as they were and only emits actionFinished.
void ReviewListPage::sendToYard(const std::vector<ReviewItem>& items) {
    if (items.empty() || !services_.sendToYard) return;
    const QStringList paths = pathsOf(items);
    QPointer<ReviewListPage> page(this);
    services_.sendToYard(this, paths, [page, paths](bool sent) {
        if (!page) return;
        if (!sent) {
            Q_EMIT page->actionFinished();
            return;
        }
        // The Yard records the sent files as accepted on a thread of its own;
        // recording them here as well (the same decision) lets the list drop
        // them as soon as this read of the decisions follows.
        page->selection_.handled(paths);
        page->calls_.run<std::optional<QString>>(
            [record = page->services_.recordDecisions, paths](std::stop_token) {
                // Without a store function nothing is recorded and this counts as success, so the
                // re-read below still happens.
                return failureOf([&] {
                    if (record) record(paths, ReviewOutcome::accepted);
                });
            },
            [page](const std::optional<QString>&) {
                // The result is not looked at: the Yard records the same decision itself, and the
                // re-read shows whatever is stored by now.
                if (page->services_.decisionsChanged) page->services_.decisionsChanged();
                page->reloadDecisions();
                Q_EMIT page->actionFinished();
            });
    });
}

// With `report` true the outcome is always announced, with false only when a folder failed to
// open. Work is counted in folders, not items, because pathsInDistinctFolders first cuts the list
// down.
void ReviewListPage::openFolders(const std::vector<ReviewItem>& items, bool report) {
    const QStringList kept = pathsInDistinctFolders(pathsOf(items));
    if (kept.isEmpty() || !services_.revealInFileManager) return;
    const int folders = static_cast<int>(kept.size());
    // Exactly kFoldersOpenedWithoutAsking folders still open without a question; one more brings
    // it up.
    if (folders > kFoldersOpenedWithoutAsking) {
        RootQuestionText question;
        question.title = QStringLiteral("Open %1 folders?").arg(folders);
        question.text = QStringLiteral("Each folder opens in its own window.");
        question.primaryLabel = QStringLiteral("Open %1 folders").arg(folders);
        // A confirm service, when set, takes the place of the built-in dialog. In the dialog any
        // answer other than the primary one counts as no, and a no ends here without
        // actionFinished.
        const bool confirmed = services_.confirm ? services_.confirm(this, question)
                                                 : askRootQuestion(this, question) == RootQuestionAnswer::primary;
        if (!confirmed) return;
    }
    calls_.run<int>(
        [reveal = services_.revealInFileManager, kept](std::stop_token) {
            int opened = 0;
            for (const QString& path : kept) opened += reveal(path) ? 1 : 0;
            return opened;
        },
        [this, folders, report](int opened) {
            // With 3 folders of which 2 opened, the notice appears even when `report` is false;
            // with 3 of 3 it appears only when `report` is true.
            if (report || opened < folders) notify(foldersOpenedNotice(folders, opened));
            Q_EMIT actionFinished();
        });
}

// The returned function brings a waiting request up to date with the page's data at the moment it
// is called, not when the run began. That matters in a run over many items, where an earlier fix
// can change what a later request should say. If the page is gone, the request goes back
// unchanged.
RefreshFixRequest ReviewListPage::refresher() {
    QPointer<ReviewListPage> page(this);
    return [page](const FixMatchRequest& request) -> std::optional<FixMatchRequest> {
        if (!page) return request;
        // Episodes and films are optional members; one that holds no value is passed as a null
        // pointer.
        return refreshReviewFixRequest(request, page->queue_, page->episodes_ ? &*page->episodes_ : nullptr,
                                       page->films_ ? &*page->films_ : nullptr);
    };
}

// Turns the items into groups, the groups into steps checked against the current queue, and hands
// the requests of those steps to fixInTurn as one run.
void ReviewListPage::runFixMatch(const std::vector<ReviewItem>& items) {
    if (items.empty() || !fixMatchOffered()) return;
    const QStringList runPaths = pathsOf(items);
    std::vector<ReviewFixStep> steps = reviewFixSteps(reviewFixGroups(items), queue_);
    if (steps.empty()) {
        // Nothing is left to fix, so the selection is told the same as after a run with no steps
        // remaining, and no dialog opens.
        selection_.keepOfRun(runPaths, {});
        rebuild();
        return;
    }
    std::vector<FixMatchRequest> requests;
    for (const ReviewFixStep& step : steps) requests.push_back(step.request);
    // Set before the rebuild so the page is redrawn with Fix match unavailable. Only the callback
    // below clears it, so fixInTurn has to call back however the run ends.
    fixRunGoing_ = true;
    rebuild();
    QPointer<ReviewListPage> page(this);
    services_.fixInTurn(this, std::move(requests), refresher(),
                        [page, steps, runPaths](const std::vector<FixMatchRequest>& remaining) {
                            if (!page) return;
                            page->fixRunGoing_ = false;
                            // The steps were kept alongside the requests so that the requests
                            // still remaining can be turned back into file paths for the
                            // selection.
                            page->selection_.keepOfRun(runPaths, pathsOfRemainingSteps(steps, remaining));
                            page->rebuild();
                            Q_EMIT page->actionFinished();
                        });
}

// Fixes one item and moves on only if its library rows really changed. It reads fingerprints of
// the rows, runs the dialog, reads the same rows again and compares the two results.
void ReviewListPage::fixOne(const ReviewItem& item, bool thisFileOnly) {
    if (!fixMatchOffered()) return;
    const ReviewFixGroup group = singleFixGroup(item, thisFileOnly);
    // The step is worked out against the current queue; none means the item is no longer there to
    // fix.
    const std::optional<ReviewFixStep> step = reviewFixStep(group, queue_);
    if (!step) {
        notify(itemGoneNotice());
        return;
    }
    // After a fix of the whole show, the next item is not another of its episodes.
    QSet<QString> skipped;
    // Fixing a show from one of its three listed episodes puts all three into `skipped`, so the
    // next item lies outside that show. The section is compared too, so a film listed under the
    // same name is not passed over. For other kinds of fix the set stays empty.
    if (group.kind == ReviewFixKind::show) {
        for (const ReviewItem& shown : filtered().shown) {
            if (shown.section == ReviewSection::tv && shown.listedUnder == item.listedUnder) skipped.insert(shown.path);
        }
    }
    const std::optional<QString> next = nextReviewPath(visiblePaths(), item.path, skipped);
    // The read holds its own share of the database, so the object stays alive while the read runs
    // even if the page goes away.
    const std::shared_ptr<LibraryDatabase> database = services_.streams.database;
    // One closure serves for both reads, before and after the dialog, so they cover the same rows
    // and their results can be compared.
    auto read = [database, rows = reviewFixRows(group.kind, step->paths)](std::stop_token) {
        return database->run([&rows](DbSession& session) { return libraryRowFingerprints(session, rows); });
    };
    using Fingerprints = DbResult<QHash<QString, std::optional<QString>>>;
    // Set before the first read, not when the dialog opens, so no second fix can start while the
    // fingerprints are being fetched.
    fixRunGoing_ = true;
    rebuild();
    calls_.run<Fingerprints>(read, [this, step = *step, next, read, acted = item.path](const Fingerprints& before) {
        // A failed read counts as gone, and so does a single path without a fingerprint, whether
        // its key is missing or its value empty. The order of the test matters: once `gone` is
        // true, `before` is not dereferenced.
        bool gone = !before;
        for (const QString& path : step.paths) gone = gone || !before->value(path);
        if (gone) {
            fixRunGoing_ = false;
            rebuild();
            notify(itemGoneNotice());
            Q_EMIT actionFinished();
            return;
        }
        QPointer<ReviewListPage> page(this);
        services_.fixInTurn(this, {step.request}, refresher(),
                            [page, read, fingerprints = *before, next, acted](const std::vector<FixMatchRequest>&) {
                                if (!page) return;
                                page->fixRunGoing_ = false;
                                // Whether the dialog changed anything shows in the rows themselves.
                                page->calls_.run<Fingerprints>(
                                    read, [page, fingerprints, next, acted](const Fingerprints& after) {
                                        // If the dialog was cancelled, both results are equal and
                                        // the selection stays on the item; one differing
                                        // fingerprint is enough to advance. A failed second read
                                        // also leaves it in place.
                                        if (after && *after != fingerprints) page->selection_.advance(acted, next);
                                        page->rebuild();
                                        Q_EMIT page->actionFinished();
                                    });
                            });
    });
}

void ReviewListPage::copyPath(const QString& path) {
    copyToClipboardWithNotice(this, path, QStringLiteral("full path"));
}

QMenu* ReviewListPage::contextMenu() const {
    return menu_;
}

// Open and Copy path act on the clicked row alone, the other entries on all current targets. The
// targets are copied when the menu opens, so a later change of selection does not alter what an
// entry acts on.
void ReviewListPage::openContextMenu(const QString& path, QPoint globalPosition) {
    const std::vector<ReviewItem> chosen = targets();
    const int count = static_cast<int>(chosen.size());
    // Three targets give " (3)" after the label; a single one gives no suffix.
    const QString suffix = count >= 2 ? QStringLiteral(" (%1)").arg(count) : QString();
    const int folders = static_cast<int>(pathsInDistinctFolders(pathsOf(chosen)).size());
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("reviewContextMenu"));
    // A new menu is made for each opening, so each is deleted on closing instead of piling up
    // under the page.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addMenuEntry(menu, QIcon(), QStringLiteral("Open"), [this, path] {
        selection_.openDetails(path);
        rebuild();
    });
    menu->addSeparator();
    addMenuEntry(menu, QIcon(), QStringLiteral("Send to Switching Yard") + suffix,
                 [this, chosen] { sendToYard(chosen); });
    QAction* fix =
        addMenuEntry(menu, QIcon(), QStringLiteral("Fix match…") + suffix, [this, chosen] { runFixMatch(chosen); });
    // Takes the two conditions of fixMatchUnavailable separately: whether the service exists, and
    // whether a run is going.
    OfferedAction::backedBy(services_.fixInTurn).applyTo(*fix, QString(), !fixRunGoing_);
    addMenuEntry(menu, QIcon(), QStringLiteral("Looks right") + suffix,
                 [this, chosen] { decide(chosen, ReviewOutcome::accepted, std::nullopt); });
    addMenuEntry(menu, QIcon(), QStringLiteral("Ignore") + suffix,
                 [this, chosen] { decide(chosen, ReviewOutcome::ignored, std::nullopt); });
    menu->addSeparator();
    // Counts folders, not files: five files in one folder read "Open folder", and opening them
    // then gives no notice unless it fails.
    addMenuEntry(menu, QIcon(),
                 folders < 2 ? QStringLiteral("Open folder") : QStringLiteral("Open %1 folders").arg(folders),
                 [this, chosen, folders] { openFolders(chosen, folders >= 2); });
    addMenuEntry(menu, QIcon(), QStringLiteral("Copy path"), [this, path] { copyPath(path); });
    addCopySelectionMenuItems(menu);
    menu_ = menu;
    // popup returns at once with the menu still open, which is why the entries capture copies and
    // not references to the locals above.
    menu->popup(globalPosition);
}

}  // namespace vlx
