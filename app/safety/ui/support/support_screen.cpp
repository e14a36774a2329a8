/*
 * Builds the support page with its three tabs: a choice between public reports and a private
 * ticket form, the user's tickets, and links to feature requests. State lives in members such as
 * tickets_, selectedTicket_, replyText_ and onlineMode_, and the render methods rebuild or update
 * the widgets from it. Handlers therefore change the members first and render afterwards. Blocking
 * work goes through calls_ in pairs of lambdas: the first works on captured copies, the second
 * updates members and widgets. Links pass through follow(), which checks them before opening.
 */
#include "app/safety/ui/support/support_screen.h"

#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/safety/support/support_service.h"
#include "app/safety/ui/support/support_ticket_views.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/view_helpers.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx::support {

namespace {

constexpr int kTitleLimit = 200;
constexpr int kTextLimit = 4000;

// Keeps a multi-line box within `limit` characters as the user types or pastes.
void capPlainText(QPlainTextEdit* box, int limit) {
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        const QString text = box->toPlainText();
        if (text.size() <= limit) return;
        box->setPlainText(text.left(limit));
        box->moveCursor(QTextCursor::End);
    });
}

// Fits a box to `lines` lines of its font (plus its frame); Tab leaves it.
void fitLines(QPlainTextEdit* box, int minLines, int maxLines) {
    box->setTabChangesFocus(true);
    const int line = box->fontMetrics().lineSpacing();
    // With a line spacing of 17, limits of 4 and 8 lines give heights from 17 * 4 + 12 = 80 to 17
    // * 8 + 12 = 148.
    box->setMinimumHeight(line * minLines + 12);
    box->setMaximumHeight(line * maxLines + 12);
}

QPushButton* iconButton(const QString& icon, const QString& tooltip) {
    auto* button = secondaryButton(QString());
    button->setFlat(true);
    button->setIcon(appIcon(icon));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

// The visible text may be a bare symbol such as the back arrow, so the tooltip also serves as the
// name that screen readers announce.
QPushButton* textIconButton(const QString& text, const QString& tooltip) {
    auto* button = secondaryButton(text);
    button->setFlat(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

// A widget holding a bare column with `spacing` between its rows.
QWidget* columnHolder(QVBoxLayout*& column, int spacing, const QString& name = {}) {
    // The holder has no parent until the caller adds it to a layout. `column` is an output: it is
    // set to the new layout, which the holder owns.
    auto* holder = new QWidget;
    if (!name.isEmpty()) holder->setObjectName(name);
    column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return holder;
}

// Puts a progress ring to the left of the button and returns the pair. The ring starts hidden,
// taking no room, and is handed back through `ring` so that the caller can show it while work is
// running.
QWidget* ringBeside(QPushButton* button, QWidget** ring) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new ProgressRing(16, 2);
    spinner->hide();
    row->addWidget(spinner);
    row->addWidget(button);
    *ring = spinner;
    return holder;
}

}  // namespace

// calls_ takes the runner from services_, since the parameter has been moved from by then;
// services_ must therefore be initialised before calls_. The pages are built before the first
// render calls, which use the panels, labels and columns made there.
SupportScreen::SupportScreen(SupportScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      calls_(this, services_.runner),
      back_(textIconButton(QStringLiteral("‹ Back"), QStringLiteral("Back"))),
      tabs_(new QTabBar),
      pages_(new QStackedWidget) {
    setObjectName(QStringLiteral("support-screen"));
    back_->setObjectName(QStringLiteral("support-back"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 20, 32, 20);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(back_);
    header->addWidget(toneLabel(QStringLiteral("Support"), 20, TextTone::Primary, 600));
    header->addStretch(1);
    column->addLayout(header);
    tabs_->setObjectName(QStringLiteral("support-tabs"));
    tabs_->addTab(QStringLiteral("Get help"));
    tabs_->addTab(QStringLiteral("My tickets"));
    tabs_->addTab(QStringLiteral("Feature requests"));
    tabs_->setExpanding(false);
    column->addWidget(tabs_, 0, Qt::AlignLeft);

    QWidget* tickets = columnHolder(ticketsColumn_, 8);
    // The pages must be added in the order of the tabs above, because the tab index is used
    // directly as the page index.
    pages_->addWidget(new ScrollPane(buildGetHelp()));
    pages_->addWidget(new ScrollPane(tickets));
    pages_->addWidget(new ScrollPane(buildFeatureRequests()));
    column->addWidget(pages_, 1);

    connect(back_, &QPushButton::clicked, this, &SupportScreen::closed);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // The cast relies on the values of Tab following the order in which the tabs were added: 0
        // is "Get help", 1 "My tickets" and 2 "Feature requests". selectTab() casts the other way.
        tab_ = static_cast<Tab>(index);
        pages_->setCurrentIndex(index);
    });
    renderHelpKind();
    renderTickets();

    // The stored setting is read through calls_, so the page is first drawn with the initial value
    // of onlineMode_. Both the form and the tickets are drawn again when the answer comes, as both
    // enable their send buttons by it.
    calls_.run<bool>([settings = services_.settings](std::stop_token) { return readUseOnlineMode(*settings); },
                     [this](bool on) {
                         onlineMode_ = on;
                         renderForm();
                         renderTickets();
                     });
    reload();
}

void SupportScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page returns to view; the flag lets only the first one
    // schedule the callback.
    if (firstShown_) return;
    firstShown_ = true;
    // A zero timer fires once control is back in the event loop, so the callback runs after this
    // show event has been handled. The page may have been hidden in between, hence the visibility
    // check.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && services_.firstShown) services_.firstShown();
    });
}

// Goes through the tab bar, whose currentChanged signal updates tab_ and the page; choosing the
// tab that is already current emits nothing.
void SupportScreen::selectTab(Tab tab) { tabs_->setCurrentIndex(static_cast<int>(tab)); }

void SupportScreen::chooseHelpKind(HelpKind kind) {
    helpKind_ = kind;
    renderHelpKind();
}

QWidget* SupportScreen::buildGetHelp() {
    QVBoxLayout* column = nullptr;
    QWidget* page = columnHolder(column, 12);
    column->addWidget(toneLabel(QStringLiteral("What kind of help do you need?"), 15, TextTone::Primary, 600));
    // Only an empty row is made here. renderHelpKind() puts the cards in, and it does so anew on
    // each choice because a card gets its selected state when it is created.
    cardsRow_ = new QWidget;
    auto* cardsLine = new QHBoxLayout(cardsRow_);
    cardsLine->setContentsMargins(0, 0, 0, 0);
    column->addWidget(cardsRow_);
    publicPanel_ = publicReports();
    formPanel_ = privateForm();
    column->addWidget(publicPanel_);
    column->addWidget(formPanel_);
    column->addStretch(1);
    return page;
}

QWidget* SupportScreen::helpCards() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // Choosing a kind replaces both cards, including the one whose click is being handled. The
    // zero timer puts that off until the card's own handler has returned.
    QWidget* own = supportChoiceCard(
        QStringLiteral("A problem with my own setup"),
        QStringLiteral("Open a private ticket — it may need details about your configuration."),
        helpKind_ == HelpKind::privateTicket,
        [this] { QTimer::singleShot(0, this, [this] { chooseHelpKind(HelpKind::privateTicket); }); });
    own->setObjectName(QStringLiteral("support-help-private"));
    QWidget* product = supportChoiceCard(
        QStringLiteral("A product bug or a feature idea"),
        QStringLiteral("Report it publicly on GitHub so others can confirm and vote."),
        helpKind_ == HelpKind::publicReport,
        [this] { QTimer::singleShot(0, this, [this] { chooseHelpKind(HelpKind::publicReport); }); });
    product->setObjectName(QStringLiteral("support-help-public"));
    line->addWidget(own, 1);
    line->addWidget(product, 1);
    return row;
}

QWidget* SupportScreen::publicReports() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = columnHolder(column, 6);
    column->addWidget(toneLabel(QStringLiteral("Public reports live on our GitHub board where everyone can see them and "
                                               "vote with a thumbs-up reaction. Please leave out personal details — "
                                               "reports are visible to anyone."),
                                13, TextTone::Secondary));
    auto* buttons = new QHBoxLayout;
    const std::vector<std::pair<QString, QUrl>> links = {{QStringLiteral("Report a bug"), services_.links.newBugReport},
                                                         {QStringLiteral("Request a feature"),
                                                          services_.links.newFeatureRequest},
                                                         {QStringLiteral("Browse & vote"), services_.links.issueList}};
    for (const auto& [label, address] : links) {
        // Qt reads a single ampersand in button text as the mark of a shortcut letter, so "Browse
        // & vote" needs its ampersand made literal.
        QPushButton* button = secondaryButton(literalAmpersands(label));
        connect(button, &QPushButton::clicked, this, [this, address] { follow(address.toString()); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return panel;
}

// Creates the widgets that renderForm() later updates, so it has to run before the first render.
// The form is built once and only shown or hidden afterwards, which keeps a half-written ticket
// when the user switches to public reports and back.
QWidget* SupportScreen::privateForm() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = columnHolder(column, 8, QStringLiteral("support-ticket-form"));

    QVBoxLayout* offlineColumn = nullptr;
    QWidget* offlineContent = columnHolder(offlineColumn, 6);
    offlineColumn->addWidget(toneLabel(QStringLiteral("Support tickets are sent to VLX support, which needs online "
                                                      "mode. The ticket form stays disabled until online mode is "
                                                      "enabled."),
                                       12, TextTone::Primary));
    QPushButton* enable = secondaryButton(QStringLiteral("Enable online mode"));
    enable->setObjectName(QStringLiteral("support-enable-online"));
    offlineColumn->addWidget(enable, 0, Qt::AlignLeft);
    connect(enable, &QPushButton::clicked, this, &SupportScreen::enableOnlineMode);
    offlineBanner_ = new NoticeBar({QStringLiteral("Online mode is off"), offlineContent, NoticeSeverity::Warning, true,
                                    false},
                                   {});
    offlineBanner_->setObjectName(QStringLiteral("support-offline-banner"));
    column->addWidget(offlineBanner_);

    column->addWidget(toneLabel(QStringLiteral("Tickets are anonymous — no personal data is sent."), 12,
                                TextTone::Secondary));
    // The combo box starts from categoryValue_ and writes each choice back to it, so submit() can
    // read the member without asking the widget.
    category_ = comboBox(categoryValue_,
                         comboOptions({{QStringLiteral("bug"), QStringLiteral("Bug report")},
                                       {QStringLiteral("question"), QStringLiteral("Question")},
                                       {QStringLiteral("setup"), QStringLiteral("Setup help")},
                                       {QStringLiteral("billing"), QStringLiteral("Billing")}}),
                         [this](const QString& value) { categoryValue_ = value; });
    column->addWidget(settingRow(QStringLiteral("Category"), category_));
    column->addWidget(toneLabel(QStringLiteral("Title"), 12, TextTone::Primary, 600));
    title_ = new QLineEdit;
    title_->setObjectName(QStringLiteral("support-title"));
    title_->setPlaceholderText(QStringLiteral("Short description of the problem"));
    title_->setMaxLength(kTitleLimit);
    column->addWidget(title_);
    column->addWidget(toneLabel(QStringLiteral("Details"), 12, TextTone::Primary, 600));
    details_ = new QPlainTextEdit;
    details_->setObjectName(QStringLiteral("support-details"));
    details_->setPlaceholderText(QStringLiteral("Steps to reproduce, expected vs actual behavior, etc."));
    fitLines(details_, 4, 8);
    capPlainText(details_, kTextLimit);
    column->addWidget(details_);

    auto* submitLine = new QHBoxLayout;
    submit_ = new PrimaryButton(QStringLiteral("Submit ticket"));
    submit_->setObjectName(QStringLiteral("support-submit"));
    submitLine->addWidget(ringBeside(submit_, &submitRing_));
    formErrorLabel_ = new QLabel;
    formErrorLabel_->setObjectName(QStringLiteral("support-form-error"));
    // The style sheet carries a fixed colour, so the hook builds it from the palette in force each
    // time it runs.
    new RestyleHook(formErrorLabel_, [label = formErrorLabel_] {
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                                 .arg(cssColor(paletteOf(label).destructiveButtonColor())));
    });
    submitLine->addWidget(formErrorLabel_);
    submitLine->addStretch(1);
    column->addLayout(submitLine);
    connect(submit_, &QPushButton::clicked, this, &SupportScreen::submit);

    // An empty place for the banner with the outcome of a submission; renderForm() clears it and
    // fills it again.
    resultHolder_ = new QVBoxLayout;
    resultHolder_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(resultHolder_);
    // makeDiagnostics is optional. When it is set, its widget goes at the end of the form;
    // otherwise a button with the caption "Collect diagnostics file" takes that place, and
    // OfferedAction sets its state from the empty function.
    if (services_.makeDiagnostics) {
        column->addWidget(services_.makeDiagnostics());
    } else {
        QPushButton* collect = secondaryButton(QStringLiteral("Collect diagnostics file"), panel);
        collect->setObjectName(QStringLiteral("support-collect-diagnostics"));
        OfferedAction::backedBy(services_.makeDiagnostics).applyTo(*collect, QString());
        auto* line = new QHBoxLayout;
        line->addWidget(collect);
        line->addStretch(1);
        column->addLayout(line);
    }
    return panel;
}

QWidget* SupportScreen::buildFeatureRequests() {
    QVBoxLayout* column = nullptr;
    QWidget* page = columnHolder(column, 10);
    column->addWidget(toneLabel(QStringLiteral("Feature requests live on GitHub"), 15, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("Browse ideas from other users, vote for the ones you want with a "
                                               "thumbs-up reaction, and add your own. Votes directly shape the "
                                               "roadmap."),
                                13, TextTone::Secondary));
    auto* buttons = new QHBoxLayout;
    QPushButton* browse = secondaryButton(literalAmpersands(QStringLiteral("Browse & vote")));
    QPushButton* request = secondaryButton(QStringLiteral("Request a feature"));
    connect(browse, &QPushButton::clicked, this, [this] { follow(services_.links.issueList.toString()); });
    connect(request, &QPushButton::clicked, this, [this] { follow(services_.links.newFeatureRequest.toString()); });
    buttons->addWidget(browse);
    buttons->addWidget(request);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

// Draws the cards again for helpKind_ and shows the panel that belongs to it. Exactly one of the
// two panels is wanted at a time.
void SupportScreen::renderHelpKind() {
    auto* line = static_cast<QHBoxLayout*>(cardsRow_->layout());
    // A card chosen from the keyboard keeps it in its new form.
    const bool hadKeyboard = cardsRow_->isAncestorOf(QApplication::focusWidget());
    clearLayoutLater(line);
    QWidget* cards = helpCards();
    line->addWidget(cards);
    if (hadKeyboard) {
        const QString chosen = helpKind_ == HelpKind::publicReport ? QStringLiteral("support-help-public")
                                                                   : QStringLiteral("support-help-private");
        // The search is limited to the new row, because the old cards carry the same object names.
        if (auto* card = cards->findChild<QWidget*>(chosen)) card->setFocus(Qt::OtherFocusReason);
    }
    publicPanel_->setVisible(helpKind_ == HelpKind::publicReport);
    formPanel_->setVisible(helpKind_ == HelpKind::privateTicket);
    renderForm();
}

// Brings the form in line with the members and leaves the typed title and details alone, so it can
// run at any time. Submitting needs online mode and no submission under way. The result banner is
// built anew on each call and stays until submit() resets submitResult_.
void SupportScreen::renderForm() {
    offlineBanner_->setVisible(!onlineMode_);
    submit_->setEnabled(!submitting_ && onlineMode_);
    submit_->setText(submitting_ ? QStringLiteral("Submitting...") : QStringLiteral("Submit ticket"));
    submitRing_->setVisible(submitting_);
    formErrorLabel_->setText(formError_.value_or(QString()));
    formErrorLabel_->setVisible(formError_.has_value());
    clearLayoutLater(resultHolder_);
    if (submitResult_) {
        resultHolder_->addWidget(supportResultBannerWidget(supportResultBanner(
            *submitResult_, QStringLiteral("Ticket submitted — track it under My tickets."),
            services_.links.supportEmail)));
    }
}

// Looks the selected id up in tickets_ on each call, so the choice survives a reload that replaces
// the list. The result is null when nothing is selected or the id is not in the list. The pointer
// leads into tickets_ and must not be kept once that list changes.
const SupportTicket* SupportScreen::shownTicket() const {
    if (!selectedTicket_) return nullptr;
    for (const SupportTicket& ticket : tickets_) {
        if (ticket.caseId == *selectedTicket_) return &ticket;
    }
    return nullptr;
}

// Rebuilds the whole tab: the thread if shownTicket() finds one, otherwise the list. The reply
// text lives in replyText_, so it outlasts the box that is thrown away.
void SupportScreen::renderTickets() {
    // A reply being typed keeps the keyboard when the thread is drawn again.
    const QWidget* focused = QApplication::focusWidget();
    // Read before the column is cleared, while the old reply box is still in place.
    const bool typing = focused != nullptr && focused->objectName() == u"support-reply" &&
                        ticketsColumn_->parentWidget()->isAncestorOf(focused);
    clearLayoutLater(ticketsColumn_);
    if (const SupportTicket* ticket = shownTicket()) {
        QWidget* detail = ticketDetail(*ticket);
        ticketsColumn_->addWidget(detail);
        if (auto* reply = detail->findChild<QPlainTextEdit*>(QStringLiteral("support-reply")); reply && typing) {
            // The new box starts with its cursor at the beginning, so it is moved to the end,
            // where typing can go on.
            reply->moveCursor(QTextCursor::End);
            reply->setFocus(Qt::OtherFocusReason);
        }
    } else {
        ticketsColumn_->addWidget(ticketList());
    }
    ticketsColumn_->addStretch(1);
}

QWidget* SupportScreen::ticketsHeader(const QString& title, QWidget* leading) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    if (leading != nullptr) row->addWidget(leading, 0, Qt::AlignTop);
    auto* heading = new ElidedLabel(title, 2);
    heading->setObjectName(QStringLiteral("support-tickets-heading"));
    heading->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: 600; }"));
    row->addWidget(heading, 1);
    QPushButton* refresh = iconButton(QStringLiteral("sync"), QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("support-refresh"));
    connect(refresh, &QPushButton::clicked, this, &SupportScreen::reload);
    row->addWidget(refresh, 0, Qt::AlignTop);
    return header;
}

// Has three forms: a progress ring while the first tickets are loading, an invitation to open a
// ticket when there are none, and otherwise the list. Known tickets stay visible during a reload,
// as the ring needs an empty list.
QWidget* SupportScreen::ticketList() {
    QVBoxLayout* column = nullptr;
    QWidget* view = columnHolder(column, 8, QStringLiteral("support-ticket-list"));
    if (tickets_.isEmpty() && loading_) {
        column->addWidget(new ProgressRing(28, 3), 0, Qt::AlignHCenter);
        return view;
    }
    if (tickets_.isEmpty()) {
        centredLine(column, toneLabel(QStringLiteral("No tickets yet."), 14, TextTone::Secondary));
        QPushButton* open = secondaryButton(QStringLiteral("Open a ticket"));
        open->setObjectName(QStringLiteral("support-open-ticket"));
        connect(open, &QPushButton::clicked, this, [this] {
            selectTab(Tab::getHelp);
            chooseHelpKind(HelpKind::privateTicket);
        });
        column->addWidget(open, 0, Qt::AlignHCenter);
        return view;
    }
    column->addWidget(ticketsHeader(QStringLiteral("Your support tickets"), nullptr));
    if (!onlineMode_) {
        column->addWidget(
            toneLabel(QStringLiteral("Offline — showing the last downloaded status."), 12, TextTone::Muted));
    }
    const OpenTicketSummary summary = openTicketSummary(tickets_);
    QLabel* line = summary.waitingOnUser ? toneLabel(summary.text, 12, TextTone::Primary, 600)
                                         : toneLabel(summary.text, 12, TextTone::Muted);
    line->setObjectName(QStringLiteral("support-open-summary"));
    if (summary.waitingOnUser) {
        new RestyleHook(line, [line] {
            line->setStyleSheet(
                QStringLiteral("QLabel { color: %1; }").arg(cssColor(paletteOf(line).amberAccentColor())));
        });
    }
    column->addWidget(line);
    // Taken once, so that all rows measure their ages from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const SupportTicket& ticket : tickets_) {
        // The id is copied because tickets_ may be replaced before the click. Opening the ticket
        // clears the list with the clicked row in it, so it waits for the row's handler to return.
        column->addWidget(supportTicketRow(ticket, now, [this, id = ticket.caseId] {
            QTimer::singleShot(0, this, [this, id] { openTicket(id); });
        }));
    }
    return view;
}

// Builds the thread view for one ticket from the ticket and the reply members. It is made anew on
// each render, so nothing that must last may be kept in its widgets alone.
QWidget* SupportScreen::ticketDetail(const SupportTicket& ticket) {
    QVBoxLayout* column = nullptr;
    QWidget* view = columnHolder(column, 10, QStringLiteral("support-ticket-detail"));
    auto* leading = new QWidget;
    auto* leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    QPushButton* back = textIconButton(QStringLiteral("‹"), QStringLiteral("Back to tickets"));
    back->setObjectName(QStringLiteral("support-back-to-tickets"));
    connect(back, &QPushButton::clicked, this, [this] {
        // Going back discards the view that holds this button, so it is put off until the click
        // has been handled.
        QTimer::singleShot(0, this, [this] {
            selectedTicket_.reset();
            renderTickets();
        });
    });
    leadingRow->addWidget(back);
    leadingRow->addWidget(new SupportStatusChip(ticketStatusLabel(ticket.status)));
    column->addWidget(ticketsHeader(ticket.title, leading));

    if (!ticket.issues.isEmpty()) {
        auto* issues = new QWidget;
        auto* wrap = new WrappingRowLayout(issues);
        wrap->setItemSpacing(6);
        for (const SupportIssue& issue : ticket.issues)
            wrap->addWidget(supportIssueChip(issue, [this](const QString& link) { follow(link); }));
        column->addWidget(issues);
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const SupportMessage& message : ticket.responses) column->addWidget(supportThreadEntry(message, now));
    if (replyFailure_) {
        // The success text is empty because replyFailure_ is only set from a result that is not
        // ok.
        column->addWidget(supportResultBannerWidget(
            supportResultBanner(*replyFailure_, QString(), services_.links.supportEmail)));
    }
    auto* replyLine = new QHBoxLayout;
    auto* reply = new QPlainTextEdit;
    reply->setObjectName(QStringLiteral("support-reply"));
    reply->setPlaceholderText(QStringLiteral("Type a reply..."));
    fitLines(reply, 1, 3);
    // The draft goes in before the two handlers below are connected, so restoring it triggers
    // neither of them.
    reply->setPlainText(replyText_);
    // Connected before the handler that saves the draft, as Qt calls slots in the order of
    // connection. A paste that is too long is cut first, and replyText_ then receives the cut
    // text.
    capPlainText(reply, kTextLimit);
    connect(reply, &QPlainTextEdit::textChanged, this, [this, reply] { replyText_ = reply->toPlainText(); });
    replyLine->addWidget(reply, 1);
    auto* send = new PrimaryButton(QStringLiteral("Reply"));
    send->setObjectName(QStringLiteral("support-send-reply"));
    // sendReply() redraws this view right after setting sending_, so the new button is disabled
    // and a second click can't send the same reply again.
    send->setEnabled(!sending_ && onlineMode_);
    QWidget* ring = nullptr;
    replyLine->addWidget(ringBeside(send, &ring), 0, Qt::AlignBottom);
    ring->setVisible(sending_);
    connect(send, &QPushButton::clicked, this, &SupportScreen::sendReply);
    column->addLayout(replyLine);
    return view;
}

// Loads in two stages: the cached tickets first, for a quick answer, then the result of
// checkStatus(). The selected ticket is not touched, so an open thread is redrawn with its new
// messages.
void SupportScreen::reload() {
    loading_ = true;
    // Lets the progress ring appear when there are no tickets yet. An open thread is not redrawn
    // at this point, since nothing in it has changed.
    if (!shownTicket()) renderTickets();
    calls_.run<QList<SupportTicket>>(
        [settings = services_.settings](std::stop_token) { return readCachedTickets(*settings); },
        [this](const QList<SupportTicket>& cached) {
            // An empty cache leaves the tickets already in memory as they are.
            if (!cached.isEmpty()) {
                tickets_ = cached;
                renderTickets();
            }
            // Started only after the cached list has been handled, so older cached tickets can't
            // overwrite newer downloaded ones.
            calls_.run<SupportStatusResult>([service = services_.tickets](std::stop_token) { return service->checkStatus(); },
                                            [this](const SupportStatusResult& status) {
                                                // A failed check keeps the cached or earlier
                                                // tickets. loading_ is cleared and ticketsReloaded
                                                // is emitted in both cases, so the ring ends and
                                                // listeners hear of a failed attempt too.
                                                if (status.ok) tickets_ = status.cases;
                                                loading_ = false;
                                                renderTickets();
                                                Q_EMIT ticketsReloaded();
                                            });
        });
}

void SupportScreen::submit() {
    const QString title = title_->text().trimmed();
    // A title of spaces alone is trimmed to nothing and refused here, before any work starts.
    // Details have no such check and may be empty.
    if (title.isEmpty()) {
        formError_ = QStringLiteral("Please enter a title.");
        renderForm();
        return;
    }
    submitting_ = true;
    // Clears the error and the banner of the previous attempt, so they are not shown beside the
    // progress ring of this one.
    formError_.reset();
    submitResult_.reset();
    renderForm();
    // Title, details and category are copied at the click; edits made while the ticket is being
    // sent do not change it.
    calls_.run<SupportResult>(
        [service = services_.tickets, category = categoryValue_, title,
         body = details_->toPlainText().trimmed()](std::stop_token) {
            return service->createTicket(category, title, body);
        },
        [this](const SupportResult& result) {
            submitting_ = false;
            submitResult_ = result;
            // Only success empties the boxes. After a failure the text stays, and the user can
            // submit it again.
            if (result.ok) {
                title_->clear();
                details_->clear();
                // The new ticket is usually not in tickets_ yet, so shownTicket() finds nothing
                // and the list is drawn. Once reload() brings a list with this id, the thread
                // opens without a further click.
                selectedTicket_ = result.caseId;
                selectTab(Tab::myTickets);
                reload();
            }
            renderForm();
        });
}

void SupportScreen::sendReply() {
    const QString text = replyText_.trimmed();
    if (text.isEmpty() || !selectedTicket_) return;
    sending_ = true;
    replyFailure_.reset();
    renderTickets();
    // The case id is copied too, so the reply goes to the ticket that was open at the click even
    // if another one is selected meanwhile.
    calls_.run<SupportResult>([service = services_.tickets, caseId = *selectedTicket_,
                               text](std::stop_token) { return service->replyToTicket(caseId, text); },
                              [this](const SupportResult& result) {
                                  sending_ = false;
                                  // replyText_ is left as it is after a failure, so the redrawn
                                  // box still holds the reply below the error banner.
                                  if (!result.ok) {
                                      replyFailure_ = result;
                                      renderTickets();
                                      return;
                                  }
                                  // Cleared before the redraw, because ticketDetail() fills the
                                  // new box from replyText_. The sent message itself is not added
                                  // here; it shows when reload() delivers the ticket with it.
                                  replyText_.clear();
                                  renderTickets();
                                  reload();
                              });
}

void SupportScreen::openTicket(const QString& caseId) {
    selectedTicket_ = caseId;
    // The failure belongs to the thread that was open before and would otherwise show up under
    // this one.
    replyFailure_.reset();
    renderTickets();
    // The thread is already drawn and does not wait for the mark to be stored. The bool is only
    // there to give the call a result, so the second lambda has nothing to do.
    calls_.run<bool>(
        [settings = services_.settings, caseId](std::stop_token) {
            markTicketSeen(*settings, caseId);
            return true;
        },
        [](bool) {});
}

// Stores the setting first and turns onlineMode_ on afterwards, so the form is not unlocked before
// the write has returned. Both tabs are then drawn again: the offline banner goes, and submitting
// and replying become possible.
void SupportScreen::enableOnlineMode() {
    calls_.run<bool>(
        [settings = services_.settings](std::stop_token) {
            writeUseOnlineMode(*settings, true);
            return true;
        },
        [this](bool) {
            onlineMode_ = true;
            renderForm();
            renderTickets();
        });
}

// Opens a link only if checkSupportLink() accepts it against allowedHosts and an opener was
// supplied. Otherwise the click does nothing and no message appears, so a new link target has to
// pass that check to work.
void SupportScreen::follow(const QString& link) {
    if (checkSupportLink(link, services_.links.allowedHosts) == SupportLinkVerdict::open && services_.openLink)
        services_.openLink(QUrl(link));
}

}  // namespace vlx::support
