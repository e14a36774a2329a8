#pragma once

#include "app/db/tables/server_connections.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace vlx {
class ElidedLabel;
}

namespace vlx::servers {

class ServerIntegrationsState;

// What a server row's buttons do. An edit or a removal left empty is shown
// disabled with the reason.
struct ServerRowActions {
    std::function<void(const ServerConnectionRow&)> rescan;
    std::function<void(const ServerConnectionRow&)> edit;
    std::function<void(const ServerConnectionRow&)> remove;
};

// One saved server: its type badge, name, address, the "Local network only"
// mark, and its rescan (a ring while it runs), edit and remove buttons.
class ConnectedServerRow : public QWidget {
    Q_OBJECT
public:
    // `problem`: the last health check's failure for the server's name, shown
    // in the warning colour under the address.
    ConnectedServerRow(const ServerConnectionRow& row, bool rescanning, const std::optional<QString>& problem,
                       const ServerRowActions& actions, QWidget* parent = nullptr);

    QLabel* badge() const { return badge_; }
    QLabel* nameLabel() const { return name_; }
    ElidedLabel* urlLabel() const { return url_; }
    QLabel* localMark() const { return local_; }
    QLabel* problemLabel() const { return problem_; }
    QToolButton* rescanButton() const { return rescan_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* removeButton() const { return remove_; }

private:
    QLabel* badge_;
    QLabel* name_;
    ElidedLabel* url_;
    QLabel* local_ = nullptr;
    QLabel* problem_ = nullptr;
    QToolButton* rescan_;
    QToolButton* edit_;
    QToolButton* remove_;
};

// The "Connected servers" card: a hint when none is saved, else the count,
// "Rescan all" (a ring with "Rescanning…" while it runs) and one row per
// server in list order.
class ConnectedServersSection : public QWidget {
    Q_OBJECT
public:
    ConnectedServersSection(const ServerIntegrationsState& state, const ServerRowActions& actions,
                            std::function<void()> rescanAll, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QPushButton* rescanAllButton() const { return rescanAll_; }
    QList<ConnectedServerRow*> serverRows() const { return rows_; }

private:
    QLabel* title_;
    QPushButton* rescanAll_ = nullptr;
    QList<ConnectedServerRow*> rows_;
};

// One warning per server whose certificate changed, with "Trust the new
// certificate" and "Keep blocking"; no room at all when none did.
class CertificateChangePrompt : public QWidget {
    Q_OBJECT
public:
    CertificateChangePrompt(const std::vector<ServerConnectionRow>& rows, std::function<void(qint64)> trust,
                            std::function<void(qint64)> keepBlocking, QWidget* parent = nullptr);
};

}  // namespace vlx::servers
