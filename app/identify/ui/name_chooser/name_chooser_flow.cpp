/*
 * Takes a show or film page from the wish to rename, through the chooser dialog, to the result
 * notice and its Undo. The show and film entry points both end in openNameChooser, which reads the
 * current chosen name and then lets showChooser open the dialog. The dialog's finished signal
 * leads to the result notice, and the Undo button there leads to showUndoOutcome. Database reads
 * and undo return futures that continue through continueOnThreadOf, so the page may have been
 * hidden in between and its visibility is checked again. The services need a database and a clock,
 * as both are dereferenced without a check.
 */
#include "app/identify/ui/name_chooser/name_chooser_flow.h"

#include "app/core/guarded_continuation.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

constexpr std::chrono::milliseconds kResultNoticeTime{12000};

// An empty name stands for a series that is not in the cache, which is not an error.
struct CachedSeriesFacts {
    QString name;
    std::optional<QString> firstAired;
};

// One undone entry is enough to count as success, and any messages are then left out. The success
// notice is skipped on a hidden page, while the failure notice does not depend on visibility.
void showUndoOutcome(QWidget* page, const NameUndoOutcome& outcome, const QString& previousName) {
    if (outcome.undone > 0) {
        if (!page->isVisible()) return;
        NoticeSpec spec;
        spec.title = QStringLiteral("Called “") + previousName + QStringLiteral("” again");
        spec.severity = NoticeSeverity::Success;
        NoticeHost::of(page)->show(spec);
        return;
    }
    TextNoticeOptions options;
    options.error = outcome.messages.join(u'\n');
    options.next = QStringLiteral("Try Undo on the row in Track Record.");
    showTextNotice(page, QStringLiteral("Could not put the old name back"), options);
}

// The Undo button exists only when the change left a Track Record entry, since its id is what the
// undo hook is called with.
void showResultNotice(QWidget* page, const NameChooserServices& services, const ChosenNameRequest& request,
                      const ChosenNameResult& result) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* text = toneLabel(request.kind == u"show"
                                 ? QStringLiteral("The library, Organize and renames use this name. Scans and new "
                                                  "episodes keep it.")
                                 : QStringLiteral("The library, Organize and renames use this name. Scans keep it."),
                             12, TextTone::Secondary);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    QPushButton* undo = nullptr;
    if (result.trackRecordEntryId) {
        undo = secondaryButton(QStringLiteral("Undo"), content);
        undo->setObjectName(QStringLiteral("title-undo"));
        OfferedAction::backedBy(services.undoEntry).applyTo(*undo, QString());
        row->addWidget(undo);
    }
    NoticeSpec spec;
    spec.title = QStringLiteral("Now called “") + result.newName + QStringLiteral("”");
    spec.content = content;
    spec.severity = NoticeSeverity::Success;
    spec.longContent = true;
    spec.closable = true;
    NoticeBar* bar = NoticeHost::of(page)->show(spec, kResultNoticeTime);
    // Past this line the entry id is known to be set, because the button is created only when it
    // is, so the dereference in the capture list below holds.
    if (!undo || !services.undoEntry) return;
    // The notice is shown for a limited time and may be gone before the handler runs; QPointer
    // then reads as null instead of dangling.
    const QPointer<NoticeBar> notice(bar);
    // The page is the context object, so the connection ends with it. The hook, id and old name
    // are captured by value because the references passed to this function do not last until the
    // click.
    QObject::connect(undo, &QPushButton::clicked, page,
                     [page, notice, undoEntry = services.undoEntry, id = *result.trackRecordEntryId,
                      previous = result.previousName.value_or(QString())] {
                         // The notice goes first; the outcome arrives later, as a notice of its
                         // own.
                         closeNoticeBar(notice);
                         continueOnThreadOf(page, undoEntry(id), [page, previous](const NameUndoOutcome& outcome) {
                             showUndoOutcome(page, outcome, previous);
                         });
                     });
}

void showChooser(QWidget* page, const NameChooserServices& services, const ChosenNameRequest& request,
                 const QStringList& doubts, const std::optional<TitleOverrideRow>& current,
                 const std::function<void(std::optional<ChosenNameResult>)>& done) {
    // Shared ownership keeps the service alive in the save closure, which the dialog calls after
    // this function has returned.
    auto titleService = std::make_shared<TitleOverrideService>(services.database, *services.clock);
    NameChooserSetup setup;
    setup.request = request;
    setup.current = current;
    setup.online = onlineModeAllows(services.onlineMode);
    setup.doubts = doubts;
    // A missing id and an id of 0 are treated alike: the loader stays unset, and the dialog gets
    // no source of other titles.
    if (request.tvdbId.value_or(0) >= 1 && services.loadCandidates) {
        setup.loadCandidates = [load = services.loadCandidates, kind = request.kind, id = *request.tvdbId] {
            return load(kind, id);
        };
    }
    // Clearing is checked first, so a choice marked clear ignores its name and origin. Otherwise a
    // missing name or origin reaches the service as empty text.
    setup.save = [titleService, request](const NameChoice& choice) {
        if (choice.clear) return titleService->clearChosenName(request);
        return titleService->setChosenName(request, choice.name.value_or(QString()), choice.origin.value_or(QString()));
    };
    auto* dialog = new NameChooserDialog(std::move(setup), page);
    // Qt defers this deletion to the event loop, so the finished handler can still read the result
    // from the dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, page, [page, dialog, services, request, done](int) {
        const std::optional<ChosenNameResult> result = dialog->chosenResult();
        if (result && result->changed) {
            // The hook runs even on a hidden page, because the name has already changed; only the
            // notice depends on the page being shown.
            if (services.chosenNamesChanged) services.chosenNamesChanged();
            if (page->isVisible()) showResultNotice(page, services, request, *result);
        }
        // Reached whether or not a name changed, after the hook and the notice.
        if (done) done(result);
    });
    // Returns at once instead of blocking, which is why the result is collected in the finished
    // handler.
    dialog->open();
}

}  // namespace

std::function<QFuture<NameCandidatesLoad>(const QString& kind, qint64 tvdbId)> nameCandidatesLoader(VlxProxy& proxy) {
    return [&proxy](const QString& kind, qint64 tvdbId) {
        // The kind and id are copied into the task, which may still run after the caller has
        // returned; the proxy is held only by reference.
        return QtConcurrent::run([&proxy, kind, tvdbId] { return loadNameCandidates(proxy, kind, tvdbId); });
    };
}

void openNameChooser(QWidget* page, const NameChooserServices& services, const ChosenNameRequest& request,
                     const QStringList& doubts, std::function<void(std::optional<ChosenNameResult>)> done) {
    // With no page nothing starts, and `done` is not called either.
    if (page == nullptr) return;
    const TitleOverrideService titleService(services.database, *services.clock);
    continueOnThreadOf(
        page, titleService.currentChosenName(request),
        [page, services, request, doubts, done](const DbResult<std::optional<TitleOverrideRow>>& current) {
            // A failed read is only logged. The chooser still opens, as if no name had been chosen
            // before.
            if (!current)
                qWarning().noquote() << QStringLiteral("Name…: the chosen name could not be read: ") +
                                            current.error().message;
            if (!page->isVisible()) {
                // The user has left the page, so no dialog opens, but the caller still gets its
                // answer.
                if (done) done(std::nullopt);
                return;
            }
            // A failed read and a missing row both become an empty optional here.
            showChooser(page, services, request, doubts, current.value_or(std::nullopt), done);
        });
}

// Reads the cached series first, because both the service name in the request and the warnings
// depend on it. Without a TheTVDB id there is nothing to look up, and the chooser does not open.
void openNameChooserForShow(QWidget* page, const NameChooserServices& services, const ChosenNameRequest& request,
                            ShowWarningsFor warningsFor) {
    if (page == nullptr || !request.tvdbId) return;
    auto facts = services.database->submit([id = *request.tvdbId](DbSession& session) -> DbResult<CachedSeriesFacts> {
        auto series = cachedSeriesById(session, id);
        if (!series) return tl::make_unexpected(series.error());
        if (!*series) return CachedSeriesFacts{};
        return CachedSeriesFacts{(*series)->name.trimmed(), (*series)->firstAired};
    });
    continueOnThreadOf(page, facts,
                       [page, services, request, warningsFor = std::move(warningsFor)](
                           const DbResult<CachedSeriesFacts>& read) {
                           if (!read)
                               qWarning().noquote() << QStringLiteral("Name…: the cached series could not be read: ") +
                                                           read.error().message;
                           ChosenNameRequest named = request;
                           // The cached name replaces the request's own only when the read
                           // succeeded and the name is not blank after trimming; otherwise the
                           // request goes on unchanged.
                           if (read && !read->name.isEmpty()) named.serviceName = read->name;
                           if (!page->isVisible()) return;
                           // After a failed read or for an uncached series, the warnings are
                           // worked out without a first-aired text.
                           const std::optional<QString> firstAired = read ? read->firstAired : std::nullopt;
                           openNameChooser(page, services, named, warningsFor(firstAired));
                       });
}

void openNameChooserForFilm(QWidget* page, const NameChooserServices& services, const LibraryMovie& film) {
    const std::optional<ChosenNameRequest> request = filmNameRequest(film);
    if (!request) return;
    openNameChooser(page, services, *request, filmMatchDoubts(film));
}

}  // namespace vlx
