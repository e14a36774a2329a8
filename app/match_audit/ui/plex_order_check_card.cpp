/*
 * Shows the state of the Plex numbering check in a foldable card and starts the check on request.
 * The check itself holds progress and results: its changed signal, queued to the card's thread,
 * runs rebuild(), which reads the state afresh and draws the body again. The card keeps only
 * whether it is unfolded and whether all shows are listed. Whether it is visible at all is a
 * separate matter, decided by a watch on the saved servers.
 */
#include "app/match_audit/ui/plex_order_check_card.h"

#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/db/tables/server_connections.h"
#include "app/match_audit/plex_order_card_rules.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

using match_audit::PlexOrderFinding;

constexpr std::chrono::milliseconds kOrderNoticeTime{8000};

// A folding header in semi-bold with its arrow.
QToolButton* orderExpanderHeader(const QString& text, bool open) {
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    button->setAutoRaise(true);
    button->setText(text);
    QFont font = button->font();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    return button;
}

QWidget* plexFindingRow(const PlexOrderFinding& finding) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 4, 0, 4);
    column->setSpacing(2);
    column->addWidget(toneLabel(finding.show + u"  (" + finding.library + u", " +
                                    match_audit::plexOrderingLabel(finding.ordering) + u')',
                                13, TextTone::Primary, 600));
    column->addWidget(toneLabel(match_audit::plexOrderKindText(finding), 12, TextTone::Secondary));
    for (const match_audit::PlexOrderExample& example : finding.examples)
        column->addWidget(toneLabel(match_audit::plexOrderExampleLine(example), 12, TextTone::Secondary));
    // Present only when there is something to say about episodes left out of the comparison.
    if (const auto line = match_audit::plexNotComparedLine(finding.notCompared))
        column->addWidget(toneLabel(*line, 11, TextTone::Muted));
    return row;
}

}  // namespace

// calls_ is built from services_, so services_ has to stay declared before it in the class. The
// header, the button and the results layout must all exist before the first rebuild(), which
// writes to them.
PlexOrderCheckCard::PlexOrderCheckCard(PlexOrderCheckCardServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("plexOrderCheckCard"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    // The text stays empty here; rebuild() writes it from the check's state.
    header_ = orderExpanderHeader(QString(), false);
    header_->setObjectName(QStringLiteral("plexOrderCheckHeader"));
    connect(header_, &QToolButton::clicked, this, [this] {
        expanded_ = !expanded_;
        rebuild();
    });
    top->addWidget(header_);
    top->addStretch(1);
    start_ = secondaryButton(QString());
    start_->setObjectName(QStringLiteral("plexOrderCheckStart"));
    connect(start_, &QPushButton::clicked, this, [this] { startCheck(); });
    top->addWidget(start_);
    column->addLayout(top);
    body_ = new QWidget;
    results_ = new QVBoxLayout(body_);
    results_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body_);
    auto* outer = new QVBoxLayout(this);
    // In line with the page under it.
    outer->setContentsMargins(24, 12, 24, 0);
    outer->addWidget(surfacePanel(inner));

    // The check's state changes on its worker; the card follows on its own thread.
    connect(&services_.check, &match_audit::PlexOrderCheck::changed, this, [this] { rebuild(); },
            Qt::QueuedConnection);
    rebuild();
    // Hidden until the server list has been read, so the card does not flash up for users without
    // a suitable server.
    setVisible(false);
    // Started after the signal is connected, so a change it announces reaches the card. The task
    // refers to the check and not to the card, so the check must outlive the task.
    services_.runInBackground([&check = services_.check](std::stop_token) { check.loadStored(); });
    // Shown while a Plex server the check reads is saved, as the list changes.
    serverConnectionsWatch(this, services_.database, [this](const DbResult<std::vector<ServerConnectionRow>>& rows) {
        // A failed read of the servers hides the card, just as a list without a suitable server
        // does.
        setVisible(rows && match_audit::offersPlexOrderCard(*rows));
    });
}

void PlexOrderCheckCard::startCheck() {
    // Read at each click, so a change in Settings counts at once. With Online Mode off, the check
    // is not started.
    if (!readUseOnlineMode(services_.settings)) {
        showTextNotice(this, QStringLiteral("The numbering check needs Online Mode"),
                       {std::nullopt, kOrderNoticeTime,
                        QStringLiteral("It reads your Plex server. Turn on Online Mode in Settings, then run it again.")});
        return;
    }
    // The result is used only to report a failure; progress and findings reach the card through
    // the changed signal.
    calls_.run<Result<void>>([&check = services_.check](std::stop_token) { return check.runPlexOrderCheck(); },
                             [this](const Result<void>& ran) {
                                 if (ran) return;
                                 showTextNotice(this, QStringLiteral("The numbering check did not finish"),
                                                {ran.error(), kOrderNoticeTime,
                                                 QStringLiteral("Check that your Plex server is running, then try again.")});
                             });
}

void PlexOrderCheckCard::rebuild() {
    // One copy serves the whole redraw, so header, button and body agree even if the worker moves
    // on in the meantime.
    const match_audit::PlexOrderCheckState state = services_.check.state();
    header_->setText(u"Episode numbering in Plex: " + match_audit::plexOrderStatus(state));
    header_->setArrowType(expanded_ ? Qt::DownArrow : Qt::RightArrow);
    start_->setText(match_audit::plexOrderButtonText(state));
    // Keeps a click from starting a second run while one is going on.
    start_->setEnabled(!state.running);
    while (QLayoutItem* item = results_->takeAt(0)) {
        // Deletion is put off because this can run from the toggled signal of the "Show all shows"
        // box, which is itself among the widgets removed.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    body_->setVisible(expanded_);
    // A folded card has an empty body: the old rows are already gone, and new ones are made when
    // the header is clicked.
    if (!expanded_) return;
    results_->addWidget(toneLabel(QStringLiteral("Compares the episode numbers Plex shows for your files with the "
                                                 "numbers in your file names, show by show. It reads your Plex server "
                                                 "and changes nothing there."),
                                  12, TextTone::Secondary));
    // Does not end the redraw: if the state still holds a result while a new check runs, that
    // result is listed under the progress line.
    if (state.running) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new ProgressRing(14, 2));
        row->addWidget(toneLabel(state.phase.value_or(QStringLiteral("Checking")), 12, TextTone::Secondary), 1);
        results_->addWidget(line);
    }
    if (!state.result) return;
    auto* showAll = new QCheckBox(QStringLiteral("Show all shows"));
    // Set before the signal is connected; the other way round, restoring a ticked box would fire
    // toggled and call rebuild() from within itself.
    showAll->setChecked(showAllShows_);
    connect(showAll, &QCheckBox::toggled, this, [this](bool on) {
        showAllShows_ = on;
        rebuild();
    });
    results_->addWidget(showAll);
    for (const match_audit::PlexOrderServerResult& server : state.result->servers)
        results_->addWidget(serverSection(server));
}

// A server that could not be checked gives a single line with its error; the others still get full
// sections, as each result stands alone.
QWidget* PlexOrderCheckCard::serverSection(const match_audit::PlexOrderServerResult& server) {
    if (server.error) return toneLabel(server.server + u": " + *server.error, 12, TextTone::Secondary);
    const std::vector<PlexOrderFinding> listed = match_audit::listedPlexFindings(server, showAllShows_);
    auto* section = new QWidget;
    section->setObjectName(u"plexOrderServer_" + server.server);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    // Depends only on the number of listed shows and is not remembered, so a section the user has
    // folded or opened goes back to this default at the next rebuild().
    const bool open = match_audit::plexServerSectionStartsOpen(listed.size());
    QToolButton* header = orderExpanderHeader(match_audit::plexServerSectionHeader(server, listed.size()), open);
    column->addWidget(header);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    if (listed.empty())
        rows->addWidget(toneLabel(QStringLiteral("Every show is numbered the same way in Plex."), 12, TextTone::Muted));
    for (const PlexOrderFinding& finding : listed) rows->addWidget(plexFindingRow(finding));
    content->setVisible(open);
    column->addWidget(content);
    // Folding a section only hides its rows, without a rebuild. isVisible() is also false when a
    // parent is hidden, but a header that can be clicked is on screen, so here it tells the
    // section's own state.
    connect(header, &QToolButton::clicked, content, [header, content] {
        content->setVisible(!content->isVisible());
        header->setArrowType(content->isVisible() ? Qt::DownArrow : Qt::RightArrow);
    });
    return section;
}

}  // namespace vlx
