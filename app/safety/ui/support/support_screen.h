#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/support/support_screen_rules.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace vlx {
class AppComboBox;
class SettingsStore;
}  // namespace vlx

namespace vlx::support {

class SupportService;

// What the Support screen needs from the program.
struct SupportScreenServices {
    SupportService* tickets = nullptr;  // blocking: called on the runner only
    SettingsStore* settings = nullptr;  // online mode, the ticket cache, the seen marks
    BackgroundRunner runner;
    SupportLinks links;
    // The URL launcher; only addresses that pass the link check reach it.
    std::function<void(const QUrl&)> openLink;
    // "Collect diagnostics file" with its note, as the About page has it; no
    // hook: the button is shown disabled with the reason.
    std::function<QWidget*()> makeDiagnostics;
    // After the first frame, while the page is shown (the coach tip).
    std::function<void()> firstShown;
};

// The page where the user asks for help: "Get help" opens a private ticket
// or sends the user to the public tracker, "My tickets" shows this install's
// tickets with their threads and takes replies, "Feature requests" points to
// the tracker. Every ticket call runs on the runner; a result that comes back
// after the page closed is dropped. "Back" emits `closed`.
class SupportScreen : public QWidget {
    Q_OBJECT
public:
    enum class Tab { getHelp, myTickets, featureRequests };
    enum class HelpKind { none, privateTicket, publicReport };

    explicit SupportScreen(SupportScreenServices services, QWidget* parent = nullptr);

    Tab selectedTab() const { return tab_; }
    void selectTab(Tab tab);
    void chooseHelpKind(HelpKind kind);
    std::optional<QString> selectedTicket() const { return selectedTicket_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* submitButton() const { return submit_; }
    QLineEdit* titleBox() const { return title_; }
    QPlainTextEdit* detailsBox() const { return details_; }

Q_SIGNALS:
    void closed();
    // A reload ended (the list shown is the cache's or the server's).
    void ticketsReloaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGetHelp();
    QWidget* buildFeatureRequests();
    QWidget* helpCards();
    QWidget* privateForm();
    QWidget* publicReports();
    void renderHelpKind();
    void renderForm();
    void renderTickets();
    QWidget* ticketList();
    QWidget* ticketDetail(const SupportTicket& ticket);
    QWidget* ticketsHeader(const QString& title, QWidget* leading);
    void reload();
    void submit();
    void sendReply();
    void openTicket(const QString& caseId);
    void enableOnlineMode();
    void follow(const QString& link);
    const SupportTicket* shownTicket() const;

    SupportScreenServices services_;
    BackgroundCalls calls_;
    Tab tab_ = Tab::getHelp;
    HelpKind helpKind_ = HelpKind::none;
    bool onlineMode_ = true;
    bool submitting_ = false;
    std::optional<QString> formError_;
    std::optional<SupportResult> submitResult_;
    QList<SupportTicket> tickets_;
    bool loading_ = false;
    std::optional<QString> selectedTicket_;
    QString replyText_;
    bool sending_ = false;
    std::optional<SupportResult> replyFailure_;
    bool firstShown_ = false;

    QPushButton* back_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QVBoxLayout* cards_ = nullptr;
    QWidget* cardsRow_ = nullptr;
    QWidget* formPanel_ = nullptr;
    QWidget* publicPanel_ = nullptr;
    QWidget* offlineBanner_ = nullptr;
    AppComboBox* category_ = nullptr;
    QString categoryValue_ = QStringLiteral("bug");
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QPushButton* submit_ = nullptr;
    QWidget* submitRing_ = nullptr;
    QLabel* formErrorLabel_ = nullptr;
    QVBoxLayout* resultHolder_ = nullptr;
    QVBoxLayout* ticketsColumn_ = nullptr;
};

}  // namespace vlx::support
