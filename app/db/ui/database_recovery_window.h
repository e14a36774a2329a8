#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vlx {

class DatabaseRecoveryService;

// The window shown in place of the application when the database could not
// be opened at start-up. A thin view over DatabaseRecoveryService.
class DatabaseRecoveryWindow final : public QWidget {
    Q_OBJECT

public:
    // The colours of the theme's roles this window uses.
    struct Colors {
        QColor danger;   // the error badge and the "Start fresh" text
        QColor warning;  // the message bar's background
        QColor muted;    // the details line
    };
    // Asks whether to start fresh; the default is the "Start fresh?" dialog.
    using Confirmation = std::function<bool(QWidget* parent)>;

    DatabaseRecoveryWindow(DatabaseRecoveryService& service, Colors colors, QWidget* parent = nullptr);

    void setConfirmation(Confirmation confirmation) { confirm_ = std::move(confirmation); }
    // The dialog "Start fresh?" with "Cancel" and "Start fresh".
    static bool askToStartFresh(QWidget* parent);

private:
    void refresh();
    void onStartFresh();

    DatabaseRecoveryService& service_;
    Colors colors_;
    Confirmation confirm_ = &DatabaseRecoveryWindow::askToStartFresh;
    QLabel* body_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* tryAgain_ = nullptr;
    QProgressBar* tryAgainRing_ = nullptr;
    QToolButton* advanced_ = nullptr;
    QWidget* advancedBody_ = nullptr;
    QPushButton* startFresh_ = nullptr;
    QLabel* details_ = nullptr;
};

}  // namespace vlx
