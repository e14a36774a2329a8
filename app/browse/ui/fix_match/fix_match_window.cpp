#include "app/browse/ui/fix_match/fix_match_window.h"

#include "app/browse/fix_match/fix_match_service.h"
#include "app/browse/ui/fix_match/fix_match_panes.h"
#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/identify/metadata/manual_search.h"
#include "app/identify/ui/backend_error_notice.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kMaxWidth = 900;
constexpr int kMaxBodyHeight = 560;

QLabel* hintLabel(const QString& name, QWidget* parent) {
    QLabel* label = toneLabel(QString(), 12, TextTone::Muted, 400, parent);
    label->setObjectName(name);
    return label;
}

// The main button of a pane with the hint beside it, at the pane's foot.
std::pair<QPushButton*, QLabel*> actionRow(QWidget* pane, QVBoxLayout* layout, const QString& label,
                                           const QString& buttonName, const QString& hint, const QString& hintName) {
    auto* row = new QHBoxLayout;
    auto* button = new PrimaryButton(label, pane);
    button->setObjectName(buttonName);
    QLabel* hintText = hintLabel(hintName, pane);
    hintText->setText(hint);
    row->addWidget(button);
    row->addWidget(hintText, 1);
    layout->addLayout(row);
    return {button, hintText};
}

std::optional<int> numberOf(const QSpinBox* box) {
    const QString text = box->cleanText().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

FixMatchWindow::FixMatchWindow(const FixMatchServices& services, FixMatchInputs inputs, QWidget* parent)
    : QDialog(parent), services_(services), inputs_(std::move(inputs)), calls_(this, services.runInBackground) {
    setObjectName(QStringLiteral("fix-match-dialog"));
    setModal(true);
    segment_ = inputs_.startOnNotAShow ? 1 : 0;
    if (inputs_.episodeRow) {
        pickedShow_ = inputs_.episodeRow->showName;
        if (inputs_.episodeRow->season) pickedSeason_ = static_cast<int>(*inputs_.episodeRow->season);
        if (inputs_.episodeRow->episode) pickedEpisode_ = static_cast<int>(*inputs_.episodeRow->episode);
    }
    // Until the library's shows are read, the group's own episodes stand in.
    std::vector<LibraryEpisode> own = inputs_.showEpisodes;
    if (inputs_.episodeRow) own.push_back(*inputs_.episodeRow);
    showsByName_ = libraryShowsByName(own);

    const QString title = fixDialogTitle(inputs_);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // One line, cut with an ellipsis; the whole title is the tooltip.
    auto* heading = new ElidedLabel(title, 1, this);
    heading->setFont(fontOfSize(18, QFont::DemiBold));
    heading->setToolTip(title);
    heading->setObjectName(QStringLiteral("fix-match-title"));
    layout->addWidget(heading);

    if (inputs_.kind != FixMatchKind::episode) {
        const bool home = inputs_.kind == FixMatchKind::homeVideo;
        const QStringList sides = home
                                      ? QStringList{QStringLiteral("TV show"), QStringLiteral("Movie")}
                                      : QStringList{QStringLiteral("Fix the match"),
                                                    inputs_.kind == FixMatchKind::movie ? QStringLiteral("Not a movie")
                                                                                        : QStringLiteral("Not a show")};
        sides_ = new SegmentedChoice(
            home ? 0 : segment_, sides, [this](int side) { chooseSide(side); }, this);
        sides_->setObjectName(QStringLiteral("fix-match-sides"));
        layout->addWidget(sides_, 0, Qt::AlignLeft);
    }

    auto* bodyRow = new QHBoxLayout;
    panel_ = new WhatVlxHasPanel(this);
    bodyRow->addWidget(panel_, 2);
    body_ = new QStackedWidget(this);
    searchPane_ = buildSearchPane();
    episodePane_ = buildEpisodePane();
    notAShowPane_ = buildNotAShowPane();
    body_->addWidget(searchPane_);
    body_->addWidget(episodePane_);
    body_->addWidget(notAShowPane_);
    bodyRow->addWidget(body_, 3);
    layout->addLayout(bodyRow, 1);

    error_ = toneLabel(QString(), 12, TextTone::Accent, 400, this);
    error_->setObjectName(QStringLiteral("fix-match-error"));
    layout->addWidget(error_);
    layout->addWidget(buildButtons());

    if (const QWidget* window = parent ? parent->window() : nullptr) {
        setMaximumWidth(std::min(kMaxWidth, window->width() * 4 / 5));
        setMaximumHeight(window->height() * 9 / 10);
        body_->setMinimumHeight(std::min(kMaxBodyHeight, window->height() * 62 / 100));
    }
    rebuildShowPickers();
    loadLibraryShows();
    // The message is shared by every screen that searches by hand; it is
    // set on the searching thread, so the redraw is queued here.
    if (services_.search) {
        connect(services_.search.get(), &ManualSearch::messageChanged, this, &FixMatchWindow::refresh,
                Qt::QueuedConnection);
    }
    refresh();
}

FixMatchWindow::~FixMatchWindow() = default;

bool FixMatchWindow::onlineMode() const {
    return services_.settings != nullptr && readUseOnlineMode(*services_.settings);
}

QWidget* FixMatchWindow::buildSearchPane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    nameField_ = new QLineEdit(initialSearchText(inputs_), pane);
    nameField_->setObjectName(QStringLiteral("fix-match-name"));
    nameField_->setPlaceholderText(inputs_.kind == FixMatchKind::movie
                                       ? QStringLiteral("Movie title, or a TheTVDB id or link")
                                       : QStringLiteral("Show name, or a TheTVDB id or link"));
    yearField_ = new QLineEdit(pane);
    yearField_->setObjectName(QStringLiteral("fix-match-year"));
    yearField_->setPlaceholderText(QStringLiteral("Year"));
    yearField_->setMaximumWidth(70);
    if (inputs_.movieRow && inputs_.movieRow->year) yearField_->setText(*inputs_.movieRow->year);
    searchButton_ = secondaryButton(QStringLiteral("Search"), pane);
    searchButton_->setObjectName(QStringLiteral("fix-match-search"));
    connect(nameField_, &QLineEdit::returnPressed, this, &FixMatchWindow::runFixSearch);
    connect(yearField_, &QLineEdit::returnPressed, this, &FixMatchWindow::runFixSearch);
    connect(searchButton_, &QPushButton::clicked, this, &FixMatchWindow::runFixSearch);
    row->addWidget(nameField_, 1);
    row->addWidget(yearField_);
    row->addWidget(searchButton_);
    layout->addLayout(row);

    resultArea_ = new QStackedWidget(pane);
    auto* offline = toneLabel(QStringLiteral("Lookups need online mode (Settings → General)."), 13, TextTone::Muted,
                              400, resultArea_);
    offline->setObjectName(QStringLiteral("fix-match-offline"));
    auto* ringHolder = new QWidget(resultArea_);
    auto* ringLayout = new QVBoxLayout(ringHolder);
    searchRing_ = new ProgressRing(28, 3, ringHolder);
    searchRing_->setObjectName(QStringLiteral("fix-match-searching"));
    ringLayout->addWidget(searchRing_, 0, Qt::AlignCenter);
    resultMessage_ = toneLabel(QString(), 13, TextTone::Muted, 400, resultArea_);
    resultMessage_->setObjectName(QStringLiteral("fix-match-result-message"));
    resultMessage_->setAlignment(Qt::AlignCenter);
    candidates_ = new CandidateList(services_.posters, inputs_.kind == FixMatchKind::movie, resultArea_);
    connect(candidates_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (busy_ || row < 0) return;
        selectedIndex_ = row;
        refresh();
    });
    resultArea_->insertWidget(offlinePage, offline);
    resultArea_->insertWidget(searchingPage, ringHolder);
    resultArea_->insertWidget(messagePage, resultMessage_);
    resultArea_->insertWidget(listPage, candidates_);
    layout->addWidget(resultArea_, 1);

    std::tie(useResult_, pickHint_) =
        actionRow(pane, layout, QStringLiteral("Use this match"), QStringLiteral("fix-match-use"),
                  QStringLiteral("Pick a result first"), QStringLiteral("fix-match-pick-hint"));
    // While a fix runs the button keeps its size and shows a small ring in place of its words.
    useResult_->setMinimumWidth(useResult_->sizeHint().width());
    auto* inside = new QHBoxLayout(useResult_);
    inside->setContentsMargins(0, 0, 0, 0);
    useResultRing_ = new ProgressRing(14, 2, useResult_);
    useResultRing_->setObjectName(QStringLiteral("fix-match-use-busy"));
    useResultRing_->hide();
    inside->addWidget(useResultRing_, 0, Qt::AlignCenter);
    connect(useResult_, &QPushButton::clicked, this, [this] {
        if (!selectedIndex_ || *selectedIndex_ >= static_cast<int>(results_.size())) return;
        runFixAction([inputs = inputs_, candidate = results_[static_cast<size_t>(*selectedIndex_)],
                      asTv = homeVideosAsTv_](const FixActionServices& services) {
            return applyChosenResult(services, inputs, candidate, asTv);
        });
    });
    return pane;
}

QWidget* FixMatchWindow::buildEpisodePane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toneLabel(QStringLiteral("Show"), 12, TextTone::Secondary, 500, pane));
    auto* pickerHolder = new QWidget(pane);
    pickerHolder->setObjectName(QStringLiteral("fix-match-episode-show-holder"));
    pickerHolder->setLayout(new QVBoxLayout);
    pickerHolder->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pickerHolder);
    auto* numbers = new QHBoxLayout;
    const auto numberBox = [pane, numbers](const QString& caption, const QString& name, std::optional<int> value) {
        numbers->addWidget(toneLabel(caption, 12, TextTone::Secondary, 500, pane, false));
        auto* box = new QSpinBox(pane);
        box->setObjectName(name);
        box->setRange(0, 9999);
        if (value) {
            box->setValue(*value);
        } else {
            box->clear();
        }
        numbers->addWidget(box);
        return box;
    };
    seasonBox_ = numberBox(QStringLiteral("Season"), QStringLiteral("fix-match-season"), pickedSeason_);
    episodeBox_ = numberBox(QStringLiteral("Episode"), QStringLiteral("fix-match-episode"), pickedEpisode_);
    numbers->addStretch();
    const auto readNumbers = [this] {
        pickedSeason_ = numberOf(seasonBox_);
        pickedEpisode_ = numberOf(episodeBox_);
        refresh();
    };
    for (QSpinBox* box : {seasonBox_, episodeBox_}) {
        connect(box, &QSpinBox::textChanged, this, readNumbers);
        // An emptied box is "no number", which only the editor reports.
        connect(box->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, readNumbers);
    }
    layout->addLayout(numbers);
    layout->addWidget(toneLabel(QStringLiteral("Only the library record changes. If the file name should follow, "
                                               "send it to the Switching Yard afterwards."),
                                12, TextTone::Muted, 400, pane));
    layout->addStretch();
    std::tie(useEpisode_, episodeHint_) =
        actionRow(pane, layout, QStringLiteral("Use this match"), QStringLiteral("fix-match-episode-use"),
                  QStringLiteral("Enter a season and episode number"), QStringLiteral("fix-match-episode-hint"));
    connect(useEpisode_, &QPushButton::clicked, this, [this] {
        EpisodeChoice choice{pickedShow_.value_or(QString()), pickedSeason_, pickedEpisode_};
        runFixAction([inputs = inputs_, choice, shows = showsByName_](const FixActionServices& services) {
            return applyEpisodeChoice(services, inputs, choice, shows);
        });
    });
    return pane;
}

QWidget* FixMatchWindow::buildNotAShowPane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const NotAShowEntry& entry : notAShowEntries(inputs_)) {
        auto* radio = new QRadioButton(literalAmpersands(entry.title), pane);
        radio->setObjectName(QStringLiteral("fix-match-answer-%1").arg(index++));
        radio->setEnabled(entry.enabled);
        connect(radio, &QRadioButton::clicked, this, [this, option = entry.option] {
            notAShowOption_ = option;
            refresh();
        });
        layout->addWidget(radio);
        auto* description = toneLabel(entry.description, 12, TextTone::Muted, 400, pane);
        description->setContentsMargins(24, 0, 0, 4);
        layout->addWidget(description);
        notAShowEntries_.emplace_back(entry.option, radio);
    }
    if (inputs_.kind == FixMatchKind::movie) notAShowOption_ = NotAShowOption::movie;
    auto* pickerHolder = new QWidget(pane);
    pickerHolder->setObjectName(QStringLiteral("fix-match-other-show-holder"));
    pickerHolder->setLayout(new QVBoxLayout);
    pickerHolder->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pickerHolder);
    noOtherShows_ = hintLabel(QStringLiteral("fix-match-no-other-shows"), pane);
    noOtherShows_->setText(QStringLiteral("No other shows in the library to move to."));
    layout->addWidget(noOtherShows_);
    layout->addStretch();
    std::tie(notAShowButton_, notAShowNote_) =
        actionRow(pane, layout, QString(), QStringLiteral("fix-match-answer-apply"), QString(),
                  QStringLiteral("fix-match-answer-note"));
    connect(notAShowButton_, &QPushButton::clicked, this, [this] {
        runFixAction([inputs = inputs_, option = notAShowOption_, other = otherShowName_,
                      shows = showsByName_](const FixActionServices& services) {
            return applyNotAShow(services, inputs, option, other, shows);
        });
    });
    return pane;
}

QWidget* FixMatchWindow::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [bar, row](const QString& label, const QString& name, const QString& tooltip) {
        QPushButton* b = secondaryButton(label, bar);
        b->setObjectName(name);
        b->setToolTip(tooltip);
        row->addWidget(b);
        return b;
    };
    row->addStretch();
    if (inputs_.inRun()) {
        stop_ = button(QStringLiteral("Stop"), QStringLiteral("fix-match-stop"),
                       QStringLiteral("End here. What you have already fixed stays fixed."));
        connect(stop_, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
        skip_ =
            button(QStringLiteral("Skip"), QStringLiteral("fix-match-skip"),
                   inputs_.position == inputs_.total ? QStringLiteral("Leave this one as it is and finish.")
                                                     : QStringLiteral("Leave this one as it is and go to the next."));
        connect(skip_, &QPushButton::clicked, this, [this] {
            FixResult skipped;
            skipped.skipped = true;
            closeWith(skipped);
        });
    } else {
        cancel_ = button(QStringLiteral("Cancel"), QStringLiteral("fix-match-cancel"), QString());
        connect(cancel_, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    }
    if (inputs_.kind != FixMatchKind::homeVideo) {
        matchIsRight_ = button(QStringLiteral("This match is right"), QStringLiteral("fix-match-right"),
                               QStringLiteral("Keep the current match and stop flagging this item."));
        connect(matchIsRight_, &QPushButton::clicked, this, [this] {
            runFixAction(
                [inputs = inputs_](const FixActionServices& services) { return confirmMatch(services, inputs); });
        });
    }
    return bar;
}

void FixMatchWindow::chooseSide(int side) {
    errorText_.reset();
    if (inputs_.kind == FixMatchKind::homeVideo) {
        homeVideosAsTv_ = side == 0;
        results_.clear();
        selectedIndex_.reset();
        searched_ = false;
        withoutService_ = false;
        // A search still under way was for the other side: its answer is dropped.
        ++searchGeneration_;
        searching_ = false;
        candidates_->setCandidates(results_);
    } else {
        segment_ = side;
    }
    refresh();
}

void FixMatchWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (searchedAtOpening_ || inputs_.kind == FixMatchKind::episode) return;
    searchedAtOpening_ = true;
    // After the first frame, so the dialog shows at once.
    if (onlineMode()) QTimer::singleShot(0, this, &FixMatchWindow::runFixSearch);
}

void FixMatchWindow::runFixSearch() {
    const QString query = nameField_->text().trimmed();
    if (query.isEmpty() || !onlineMode() || busy_) return;
    searching_ = true;
    searched_ = true;
    withoutService_ = false;
    results_.clear();
    selectedIndex_.reset();
    errorText_.reset();
    candidates_->setCandidates(results_);
    bool yearOk = false;
    const int yearValue = yearField_->text().trimmed().toInt(&yearOk);
    const std::optional<int> year = yearOk ? std::optional<int>(yearValue) : std::nullopt;
    const ManualSearchKind kind = searchKindOf(inputs_, homeVideosAsTv_);
    const quint64 generation = ++searchGeneration_;
    refresh();
    calls_.run<ManualSearchAnswer>(
        [search = services_.search, query, kind, year](std::stop_token) {
            return search ? search->answerManualSearch(query, kind, year) : ManualSearchAnswer();
        },
        [this, generation](const ManualSearchAnswer& found) {
            // An older search that finishes after a newer one started says nothing.
            if (generation != searchGeneration_) return;
            searching_ = false;
            // A newer answer, refused or not, leaves the last refusal's notice behind.
            closeNoticeBar(serviceNotice_);
            // The words under the empty list are not read a second time in the notice.
            if (found.serviceError)
                serviceNotice_ = showBackendErrorOver(this, *found.serviceError, services_.search->message());
            withoutService_ = found.status == ManualSearchStatus::notConfigured;
            const FixSearchResults shown = fixSearchResultsOf(inputs_, found);
            results_ = shown.candidates;
            selectedIndex_ = results_.size() == 1 ? std::optional<int>(0) : std::nullopt;
            candidates_->setCandidates(results_, shown.unchecked);
            if (selectedIndex_) candidates_->setCurrentRow(*selectedIndex_);
            refresh();
            // The walkthroughs read what the search ended with from the log.
            qInfo().noquote() << QStringLiteral("FixMatchWindow: ") +
                                     (results_.empty()
                                          ? resultMessage_->text().replace(u'\n', u' ').simplified()
                                          : candidates_->item(0)->text().replace(u'\n', QStringLiteral(" — ")) +
                                                QStringLiteral(" (%1 in all)").arg(results_.size()));
        });
}

void FixMatchWindow::runFixAction(Action action) {
    if (busy_) return;
    busy_ = true;
    errorText_.reset();
    refresh();
    FixActionServices actionServices{*services_.database, services_.clock ? *services_.clock : SystemClock::instance(),
                                     services_.settings, services_.moveEpisodeToShow};
    calls_.run<FixActionResult>(
        [action = std::move(action), actionServices, keepOpen = services_.database](std::stop_token) {
            try {
                return action(actionServices);
            } catch (const std::exception& failure) {
                return FixActionResult(tl::unexpected(QString::fromUtf8(failure.what())));
            }
        },
        [this](const FixActionResult& outcome) {
            if (outcome && !outcome->namesDropped.isEmpty() && services_.namesDropped) {
                services_.namesDropped(outcome->namesDropped);
            }
            if (!isVisible()) return;
            busy_ = false;
            if (!outcome) {
                errorText_ = QStringLiteral("Could not apply the change: ") + outcome.error();
            } else if (outcome->result) {
                closeWith(outcome->result);
                return;
            }
            refresh();
        });
}

void FixMatchWindow::closeWith(std::optional<FixResult> result) {
    result_ = std::move(result);
    if (result_) {
        accept();
    } else {
        reject();
    }
}

void FixMatchWindow::loadLibraryShows() {
    if (!services_.database) return;
    calls_.run<std::optional<std::map<QString, LibraryEpisode>>>(
        [database = services_.database](std::stop_token) -> std::optional<std::map<QString, LibraryEpisode>> {
            auto episodes = database->run([](DbSession& session) { return allLibraryEpisodes(session); });
            if (!episodes) return std::nullopt;
            return libraryShowsByName(*episodes);
        },
        [this](const std::optional<std::map<QString, LibraryEpisode>>& shows) {
            if (!shows) return;
            showsByName_ = *shows;
            rebuildShowPickers();
            refresh();
        });
}

}  // namespace vlx
