/*
 * Lets the user search for a show by hand and passes the picked one to a callback. The search runs
 * through a background helper, and its answer is stored in `results_` and `message_`.
 * showResults() then redraws the panel from these and `searching_`, so it has to run after each
 * change to them. A generation number ties an answer to the search that asked for it, and the list
 * rows keep the order of `results_`, which is how a click finds its record.
 */
#include "app/yard/ui/details/no_match_search_panel.h"

#include "app/catalog/records/record_readers.h"
#include "app/core/guarded_continuation.h"
#include "app/identify/ui/backend_error_notice.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/yard/details/episode_choice.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/ui/details/background_answer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

NoMatchSearchPanel::NoMatchSearchPanel(MatchLookups lookups, const QString& showNameText,
                                       std::function<void(const CurrentShow&)> chooseShow, QWidget* parent)
    : QWidget(parent), lookups_(std::move(lookups)), chooseShow_(std::move(chooseShow)) {
    setObjectName(QStringLiteral("no-match-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* intro =
        toneLabel(QStringLiteral("No automated matches. Search for a show to map, then use Find episode below."), 12,
                  TextTone::Secondary, 400, this);
    QFont italic = intro->font();
    italic.setItalic(true);
    intro->setFont(italic);
    column->addWidget(intro);

    auto* row = new QHBoxLayout;
    box_ = new QLineEdit(showNameText, this);
    box_->setObjectName(QStringLiteral("no-match-query"));
    box_->setPlaceholderText(QStringLiteral("e.g. Example Show, or a TheTVDB id or link"));
    // Enter and the button start the same search. The button is disabled during a search but the
    // box is not, so Enter can start a second one while the first still runs.
    connect(box_, &QLineEdit::returnPressed, this, &NoMatchSearchPanel::runNoMatchSearch);
    row->addWidget(box_, 1);
    search_ = secondaryButton(QStringLiteral("Search"), this);
    search_->setObjectName(QStringLiteral("no-match-search"));
    connect(search_, &QPushButton::clicked, this, &NoMatchSearchPanel::runNoMatchSearch);
    row->addWidget(search_);
    ring_ = new ProgressRing(18, 2, this);
    ring_->setObjectName(QStringLiteral("no-match-searching"));
    row->addWidget(ring_);
    column->addLayout(row);

    messageLabel_ = toneLabel({}, 12, TextTone::Secondary, 400, this);
    messageLabel_->setObjectName(QStringLiteral("no-match-message"));
    column->addWidget(messageLabel_);
    heading_ = toneLabel(QStringLiteral("Select a show:"), 12, TextTone::Primary, 600, this, false);
    column->addWidget(heading_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("no-match-results"));
    list_->setMaximumHeight(160);
    list_->setTextElideMode(Qt::ElideRight);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = list_->row(item);
        // After a pick `results_` is already empty while the old rows are still on view, so
        // another click in that moment ends here.
        if (index < 0 || index >= static_cast<int>(results_.size())) return;
        const Json& picked = results_[static_cast<std::size_t>(index)];
        // Copied out before `results_` is cleared, because `picked` refers to an element of it. A
        // record without an id gets 0.
        const CurrentShow show{candidateId(picked).value_or(0), recordDisplayName(picked), isTvdbOnlyCandidate(picked)};
        results_.clear();
        // The list goes once the click that picked from it is over.
        QMetaObject::invokeMethod(this, &NoMatchSearchPanel::showResults, Qt::QueuedConnection);
        if (chooseShow_) chooseShow_(show);
    });
    column->addWidget(list_);
    // Brings the new widgets into their idle state: ring, heading, list and message hidden.
    showResults();
}

void NoMatchSearchPanel::runNoMatchSearch() {
    const QString query = box_->text().trimmed();
    // A blank query changes nothing: earlier results stay, and a running search goes on.
    if (query.isEmpty() || !lookups_.searchShows) return;
    searching_ = true;
    results_.clear();
    message_.reset();
    showResults();
    // With searches 1 and 2 under way, answer 1 finds the counter at 2 and is dropped.
    // `searching_` then stays true, so the ring keeps turning until answer 2 arrives.
    const quint64 generation = ++generation_;
    auto future = answerInBackground<ShowSearchAnswer>(
        lookups_.runInBackground,
        [search = lookups_.searchShows, query] { return search(query, ManualSearchKind::series, std::nullopt); });
    continueOnThreadOf(this, future, [this, generation](const ShowSearchAnswer& answer) {
        if (generation != generation_) return;
        searching_ = false;
        // The sentence under the empty list is not read a second time in the notice.
        if (answer.serviceError) showBackendErrorOver(this, *answer.serviceError, answer.message);
        results_ = answer.results;
        message_ = answer.message;
        showResults();
    });
}

void NoMatchSearchPanel::showResults() {
    search_->setEnabled(!searching_);
    search_->setText(searching_ ? QString() : QStringLiteral("Search"));
    ring_->setVisible(searching_);
    messageLabel_->setText(message_.value_or(QString()));
    // The message takes the place of the list, so it is held back while there are results or a
    // search is running.
    messageLabel_->setVisible(results_.empty() && !searching_ && message_.has_value());
    heading_->setVisible(!results_.empty());
    list_->setVisible(!results_.empty());
    list_->clear();
    for (const Json& result : results_) {
        QString text = recordDisplayName(result);
        // The year tells apart shows of the same name: "Example Show" with a release year of 2011
        // reads "Example Show (2011)". Without a plausible year the name stands alone.
        if (const QString year = plausibleYearIn(recordReleaseDate(result)); !year.isEmpty())
            text += QStringLiteral(" (%1)").arg(year);
        auto* item = new QListWidgetItem(text, list_);
        // Long rows are cut off at the right, so the tooltip carries the full text.
        item->setToolTip(text);
    }
}

}  // namespace vlx
