#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/server_connections.h"
#include "app/servers/edit_server_draft.h"
#include "app/servers/server_failure.h"
#include "app/servers/server_settings_notices.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::servers {

class MediaServerHealth;
class SavedServers;
class SavedServerConnections;

// What the Server Integrations page works with. The references outlive it.
// Before the library is open there is no database and no saved servers: the
// list says so and saving a server is refused.
struct ServerIntegrationsServices {
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<SavedServers> servers;
    std::shared_ptr<SavedServerConnections> connections;
    BackgroundRunner runInBackground;
    // The shared health state: each row's last failure, the health check
    // after an edit. None: no problem lines, nothing recorded.
    MediaServerHealth* health = nullptr;
};

// The state of the Server Integrations page and the work it starts: the
// saved servers as the database publishes them, the add form's values, and
// the marks of the saves and rescans running from here. Blocking calls run
// off the UI thread; their outcomes come back on it only while this state
// exists, and each reports through `notice`. Lives on the UI thread.
class ServerIntegrationsState : public QObject {
    Q_OBJECT
public:
    enum class ListStatus { loading, loaded, failed };

    explicit ServerIntegrationsState(ServerIntegrationsServices services, QObject* parent = nullptr);
    ~ServerIntegrationsState() override;

    ListStatus listStatus() const { return listStatus_; }
    QString listError() const { return listError_; }
    // The saved servers in stored order; empty while loading or after a failed load.
    const std::vector<ServerConnectionRow>& rows() const { return rows_; }

    // The add form: each control writes its own value.
    AddServerFormValues& form() { return form_; }
    const AddServerFormValues& form() const { return form_; }
    bool saving() const { return saving_; }
    // "Add server": a warning when the address or token is missing, else the
    // save; a successful one empties the texts and turns the certificate
    // choice off (`formReset`).
    void addServer();
    // "Save server" of the Corvanta page's short form; `saved` runs after a
    // save that succeeded, while this state exists.
    void addFromCorvanta(const CorvantaServerFormValues& form, std::function<void()> saved);

    bool isRescanning(qint64 id) const { return rescanning_.contains(id); }
    bool rescanningAll() const { return rescanningAll_; }
    // A row's own rescan: asks that server to rescan its libraries, the row
    // marked busy meanwhile; nothing while the row's last one is unanswered.
    // It does not wait for "Rescan all", nor that for it.
    void rescan(const ServerConnectionRow& row);
    // Asks every listed server, one after another in list order; nothing
    // while a run is going.
    void rescanAll();

    // The edit dialog's test of the row with the typed settings.
    void testDraft(qint64 id, const ServerConnectionDraft& draft,
                   std::function<void(const std::optional<ServerFailure>&)> answered);
    // Saves an edit; after a save the server counts as reachable again under
    // its new name and, when it was renamed, under its old one.
    void editServer(qint64 id, const EditServerResult& result);
    // The failure the health state holds for a server's name, if any.
    std::optional<ServerFailure> problemOf(const QString& serverName) const;
    MediaServerHealth* health() const { return services_.health; }
    // `announce`: "Server removed" follows a removal that succeeded.
    void removeServer(qint64 id, bool announce = true);
    void trustCertificate(qint64 id);
    void keepBlockingCertificate(qint64 id);

Q_SIGNALS:
    void changed();
    void formReset();
    void notice(const vlx::servers::ServerNotice& notice);

private:
    void rowsArrived(const DbResult<std::vector<ServerConnectionRow>>& rows);
    // Saves a new server, marked as saving meanwhile; then `done` with the outcome.
    void save(const ServerConnectionDraft& draft, std::function<void(const Result<qint64, SavedServerError>&)> done);
    // Asks one server to rescan, with the notices before and after; then `answered`.
    void askToRescan(const ServerConnectionRow& row, std::function<void()> answered);
    void rescanNext(std::shared_ptr<std::vector<ServerConnectionRow>> queue, std::size_t index);

    ServerIntegrationsServices services_;
    ListStatus listStatus_ = ListStatus::loading;
    QString listError_;
    std::vector<ServerConnectionRow> rows_;
    AddServerFormValues form_;
    bool saving_ = false;
    QSet<qint64> rescanning_;
    bool rescanningAll_ = false;
    // Last: it goes first, so that nothing is delivered to a state half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx::servers
