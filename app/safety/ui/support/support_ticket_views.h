#pragma once

#include "app/safety/support/support_screen_rules.h"
#include "app/ui_kit/painted_panel.h"

#include <functional>

class QLabel;
class QWidget;

namespace vlx::support {

// A status label on a rounded tint of its colour family (15 %); an unknown
// label sits on the neutral card background.
class SupportStatusChip : public PaintedPanel {
    Q_OBJECT
public:
    explicit SupportStatusChip(const QString& label, QWidget* parent = nullptr);
    QString label() const;

private:
    void restyle();

    QLabel* text_;
};

// The banner of a submit or reply result: its tone, title, text and, small
// under it, "Details: " and the detail.
QWidget* supportResultBannerWidget(const SupportResultBanner& banner);

// A card of the choice on "Get help", highlighted while chosen; a click, or
// Return or Space, calls `chosen`.
QWidget* supportChoiceCard(const QString& title, const QString& text, bool selected, std::function<void()> chosen);

// One row of the ticket list; clicking it calls `open`.
QWidget* supportTicketRow(const SupportTicket& ticket, const QDateTime& now, std::function<void()> open);

// One linked issue: its status chip, summary and, with a tracker address, a
// link button that hands the address to `openLink`.
QWidget* supportIssueChip(const SupportIssue& issue, std::function<void(const QString&)> openLink);

// One entry of a ticket's thread: the user's on the right in the accent
// tint, the others on the left on the card background.
QWidget* supportThreadEntry(const SupportMessage& message, const QDateTime& now);

}  // namespace vlx::support
