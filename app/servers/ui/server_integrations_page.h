#pragma once

#include "app/servers/edit_server_draft.h"
#include "app/servers/server_integrations_state.h"
#include "app/servers/ui/edit_server_dialog.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vlx {
class ProgressRing;
}

namespace vlx::servers {

class AddServerForm;
class ConnectedServersSection;

// The "Remove server?" question of the page: true only for "Remove".
bool confirmServerRemoval(QWidget* over, const ServerConnectionRow& row);
// The edit dialog, run to its end: the settings to save, or nothing.
std::optional<EditServerResult> askServerEdit(QWidget* over, const ServerConnectionRow& row,
                                              const std::optional<ServerFailure>& problem, EditServerTest test);
// A notice bar of the page over its window, with a close button.
void showServerNotice(QWidget* page, const ServerNotice& notice);

// What the page asks the user, handed in so that each can be replaced.
struct ServerIntegrationsQuestions {
    // The app-lock check before an edit or a removal: the action named, the
    // title of the refusal. True when the user may go on. None: neither is
    // offered (shown disabled with the reason) and neither is ever done.
    std::function<bool(QWidget*, const QString& action, const QString& refusal)> confirmWithPin;
    std::function<bool(QWidget*, const ServerConnectionRow&)> confirmRemoval = &confirmServerRemoval;
    std::function<std::optional<EditServerResult>(QWidget*, const ServerConnectionRow&,
                                                  const std::optional<ServerFailure>&, EditServerTest)>
        askEdit = &askServerEdit;
    std::function<void(QWidget*, const QString& type)> openTokenHelp = &servers::openTokenHelp;
};

// The edit of a saved server, from the settings page or the health banner's
// "Check setup": the app lock first, then the edit dialog with the row's
// values and the last problem found, then the save through `state`, which
// reports it. Without the app lock's check nothing is asked or saved.
void editServerFromSettings(QWidget* over, ServerIntegrationsState& state, const ServerIntegrationsQuestions& questions,
                            const ServerConnectionRow& row, const std::optional<ServerFailure>& problem);

// "Server Integrations": the saved servers with their certificate prompts,
// rescans, edits and removals, and the "Add a server" form. The page shows
// and dispatches; its state does the work.
class ServerIntegrationsPage : public QWidget {
    Q_OBJECT
public:
    ServerIntegrationsPage(ServerIntegrationsServices services, ServerIntegrationsQuestions questions,
                           QWidget* parent = nullptr);

    ServerIntegrationsState& state() const { return *state_; }
    AddServerForm* addForm() const { return form_; }
    ConnectedServersSection* serversSection() const { return section_; }
    QLabel* loadErrorLabel() const { return loadError_; }

    // A card of another feature below the form (the playlists' Auto-Sync).
    void addSection(QWidget* section);

private:
    void showServers();
    void edit(const ServerConnectionRow& row);
    void remove(const ServerConnectionRow& row);

    ServerIntegrationsQuestions questions_;
    ServerIntegrationsState* state_;
    QVBoxLayout* serversSlot_;
    QWidget* serversPart_ = nullptr;
    ConnectedServersSection* section_ = nullptr;
    QLabel* loadError_ = nullptr;
    AddServerForm* form_;
    QVBoxLayout* sections_ = nullptr;
};

}  // namespace vlx::servers
