/*
 * Lets the user pick another show for one episode and has the file moved there. Control passes
 * through two background jobs with the dialog between them: the first collects candidate shows,
 * the second runs the move hook for the chosen one. Both return to the UI thread through one
 * helper that drops the result when the page is no longer visible. The map of candidates, from
 * show name to a sample episode, is carried through to the end, since the sample supplies the
 * target path and series ids.
 */
#include "app/browse/ui/tvshows/move_to_show_dialog.h"

#include "app/browse/tvshows/move_to_show_candidates.h"
#include "app/browse/tvshows/move_to_show_texts.h"
#include "app/catalog/ui/library_notices.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <map>

namespace vlx {

namespace {

constexpr int kMoveDialogMaxWidth = 480;
constexpr int kMoveDialogMaxHeight = 520;

// Runs `work` on the runner and hands its result to `deliver` on the UI
// thread, unless `page` is gone or hidden by then.
template <class T, class Work, class Deliver>
void offUiThread(QWidget* page, const BackgroundRunner& runner, Work work, Deliver deliver) {
    // The page is both the context of the continuation and a raw pointer inside it, so it must
    // stay the context object. The stop token is ignored: work that has started runs to its end.
    continueOnThreadOf(page,
                       resultOnRunner<T>(runner, [work = std::move(work)](std::stop_token) mutable { return work(); }),
                       [page, deliver = std::move(deliver)](const T& result) {
                           if (page->isVisible()) deliver(result);
                       });
}

// The shows this episode can go to, each with its first episode.
std::map<QString, LibraryEpisode> candidateShows(LibraryDatabase& database, const LibraryEpisode& episode) {
    // Reads all episode rows without a condition; the choice of candidates is left to
    // moveToShowCandidates. A failed read gives an empty map, which the caller handles like having
    // no candidates.
    const auto episodes = database.run([](DbSession& session) { return selectWhere<LibraryEpisodes>(session); });
    return episodes ? moveToShowCandidates(*episodes, episode) : std::map<QString, LibraryEpisode>{};
}

}  // namespace

MoveToShowDialog::MoveToShowDialog(QStringList names, QWidget* parent) : QDialog(parent), names_(std::move(names)) {
    setObjectName(QStringLiteral("move-to-show-dialog"));
    setWindowTitle(QStringLiteral("Move to another show"));
    setMaximumSize(kMoveDialogMaxWidth, kMoveDialogMaxHeight);
    auto* column = new QVBoxLayout(this);
    auto* filter = new QLineEdit;
    filter->setObjectName(QStringLiteral("move-to-show-filter"));
    filter->setPlaceholderText(QStringLiteral("Filter shows…"));
    column->addWidget(filter);
    column->addSpacing(8);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("move-to-show-list"));
    list_->setTextElideMode(Qt::ElideRight);
    list_->setUniformItemSizes(true);
    column->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("move-to-show-cancel"));
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) { refill(text); });
    // The name is stored before accept(), because accept() emits the signal whose handler reads
    // chosenShow(). Cancel never gets here, so the choice stays empty.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        chosen_ = item->text();
        accept();
    });
    // Forwards a single click as an activation, so that mouse and keyboard share the handler
    // above.
    connect(list_, &QListWidget::itemClicked, list_, &QListWidget::itemActivated);
    refill(QString());
}

void MoveToShowDialog::refill(const QString& filter) {
    list_->clear();
    // Filters the full list of names each time, not the entries now showing, so shortening the
    // filter brings names back.
    list_->addItems(showNamesMatching(names_, filter));
}

void runEpisodeMoveToShow(QWidget* page, const EpisodeMoveServices& services, const LibraryEpisode& episode) {
    if (page == nullptr || !services.moveEpisodeToShow) return;
    offUiThread<std::map<QString, LibraryEpisode>>(
        page, services.runInBackground,
        [database = services.database, episode] { return candidateShows(*database, episode); },
        [page, services, episode](const std::map<QString, LibraryEpisode>& shows) {
            QStringList names;
            // The map yields the names sorted by QString's plain, case-sensitive comparison: "Zoo"
            // comes before "alpha".
            for (const auto& [name, sample] : shows) names << name;
            if (names.isEmpty()) {
                showLibraryNotice(page, noOtherShowsNotice());
                return;
            }
            auto* dialog = new MoveToShowDialog(names, page);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // Captures copies, since the references passed to the enclosing functions end before
            // the user answers.
            QObject::connect(dialog, &QDialog::accepted, page, [page, services, episode, shows, dialog] {
                const std::optional<QString> chosen = dialog->chosenShow();
                if (!chosen || !page->isVisible()) return;
                // The chosen text must be an exact key of this map, as at() throws for an unknown
                // one. It holds because the dialog's names were taken from the same map.
                const LibraryEpisode& sample = shows.at(*chosen);
                const EpisodeMoveToShow move{episode.id, *chosen, moveTargetPathOf(sample), sample.seriesTvdbId,
                                             sample.seriesTmdbId};
                offUiThread<EpisodeMoveAnswer>(
                    page, services.runInBackground, [hook = services.moveEpisodeToShow, move] { return hook(move); },
                    [page, show = *chosen](const EpisodeMoveAnswer& answer) {
                        // The answer's message has two roles. Not moved: it is passed as the
                        // error. Moved with a message: it goes in the last argument as an addition
                        // to the success. Moved with an empty message: both arguments are nullopt.
                        showLibraryNotice(
                            page, episodeMovedNotice(
                                      show, answer.moved ? std::nullopt : std::optional<QString>(answer.message),
                                      answer.recorded,
                                      answer.moved && !answer.message.isEmpty() ? std::optional<QString>(answer.message)
                                                                                : std::nullopt));
                    });
            });
            // Returns at once; the accepted handler is connected by then.
            dialog->open();
        });
}

}  // namespace vlx
