#include "app/servers/server_integrations_state.h"

#include "app/servers/media_server_health.h"

#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/saved_servers.h"
#include "app/servers/server_rescans.h"

namespace vlx::servers {

ServerIntegrationsState::ServerIntegrationsState(ServerIntegrationsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    // Published from the thread that checked; delivered here queued.
    if (services_.health) connect(services_.health, &MediaServerHealth::changed, this, &ServerIntegrationsState::changed);
    if (!services_.database) {
        listStatus_ = ListStatus::failed;
        listError_ = QStringLiteral("the library is not open");
        return;
    }
    serverConnectionsWatch(this, services_.database,
                           [this](const DbResult<std::vector<ServerConnectionRow>>& rows) { rowsArrived(rows); });
}

ServerIntegrationsState::~ServerIntegrationsState() = default;

void ServerIntegrationsState::rowsArrived(const DbResult<std::vector<ServerConnectionRow>>& rows) {
    if (rows) {
        rows_ = *rows;
        listStatus_ = ListStatus::loaded;
        listError_.clear();
    } else {
        rows_.clear();
        listStatus_ = ListStatus::failed;
        listError_ = rows.error().message;
    }
    Q_EMIT changed();
}

void ServerIntegrationsState::save(const ServerConnectionDraft& draft,
                                   std::function<void(const Result<qint64, SavedServerError>&)> done) {
    if (!services_.servers) {
        done(tl::make_unexpected(SavedServerError{SavedServerErrorKind::database, QStringLiteral("the library is not open")}));
        return;
    }
    saving_ = true;
    Q_EMIT changed();
    calls_.run<Result<qint64, SavedServerError>>(
        [servers = services_.servers, draft](std::stop_token) { return servers->saveServerConnection(draft); },
        [this, done = std::move(done)](const Result<qint64, SavedServerError>& saved) {
            saving_ = false;
            done(saved);
            Q_EMIT changed();
        });
}

void ServerIntegrationsState::addServer() {
    if (saving_) return;
    auto draft = addServerDraft(form_);
    if (auto* refusal = std::get_if<ServerNotice>(&draft)) {
        Q_EMIT notice(*refusal);
        return;
    }
    save(std::get<ServerConnectionDraft>(draft), [this](const Result<qint64, SavedServerError>& saved) {
        if (!saved) {
            Q_EMIT notice(savedServerErrorNotice(saved.error()));
            return;
        }
        form_.name.clear();
        form_.url.clear();
        form_.token.clear();
        form_.mediaPathPrefix.clear();
        form_.allowSelfSignedCert = false;
        Q_EMIT formReset();
        Q_EMIT notice({kServerSavedNotice, ServerNoticeLevel::success});
    });
}

void ServerIntegrationsState::addFromCorvanta(const CorvantaServerFormValues& form, std::function<void()> saved) {
    if (saving_) return;
    auto draft = corvantaServerDraft(form);
    if (auto* refusal = std::get_if<ServerNotice>(&draft)) {
        Q_EMIT notice(*refusal);
        return;
    }
    save(std::get<ServerConnectionDraft>(draft),
         [this, saved = std::move(saved)](const Result<qint64, SavedServerError>& outcome) {
             if (!outcome) {
                 Q_EMIT notice(corvantaSaveErrorNotice(outcome.error()));
                 return;
             }
             if (saved) saved();
             Q_EMIT notice(corvantaServerSavedNotice());
         });
}

void ServerIntegrationsState::rescan(const ServerConnectionRow& row) {
    if (rescanning_.contains(row.id)) return;
    rescanning_.insert(row.id);
    Q_EMIT changed();
    askToRescan(row, [this, id = row.id] {
        rescanning_.remove(id);
        Q_EMIT changed();
    });
}

void ServerIntegrationsState::askToRescan(const ServerConnectionRow& row, std::function<void()> answered) {
    Q_EMIT notice(rescanAskedNotice(row.name));
    calls_.run<bool>(
        [rescans = ServerRescans(services_.database, services_.connections), row](std::stop_token) {
            return rescans.refreshSingleServer(row);
        },
        [this, name = row.name, answered = std::move(answered)](bool accepted) {
            Q_EMIT notice(rescanAnsweredNotice(name, accepted));
            answered();
        });
}

void ServerIntegrationsState::rescanAll() {
    if (rescanningAll_) return;
    rescanningAll_ = true;
    Q_EMIT changed();
    rescanNext(std::make_shared<std::vector<ServerConnectionRow>>(rows_), 0);
}

void ServerIntegrationsState::rescanNext(std::shared_ptr<std::vector<ServerConnectionRow>> queue, std::size_t index) {
    if (index >= queue->size()) {
        rescanningAll_ = false;
        Q_EMIT changed();
        return;
    }
    const ServerConnectionRow row = (*queue)[index];
    askToRescan(row, [this, queue, index] { rescanNext(queue, index + 1); });
}

void ServerIntegrationsState::testDraft(qint64 id, const ServerConnectionDraft& draft,
                                        std::function<void(const std::optional<ServerFailure>&)> answered) {
    calls_.run<std::optional<ServerFailure>>(
        [servers = services_.servers, id, draft](std::stop_token) { return servers->testServerDraft(id, draft); },
        std::move(answered));
}

void ServerIntegrationsState::editServer(qint64 id, const EditServerResult& result) {
    QString oldName;
    for (const ServerConnectionRow& row : rows_) {
        if (row.id == id) oldName = row.name;
    }
    calls_.run<Result<void, SavedServerError>>(
        [servers = services_.servers, id, draft = draftOf(result)](std::stop_token) {
            return servers->updateServerConnection(id, draft);
        },
        [this, name = result.name, oldName](const Result<void, SavedServerError>& saved) {
            if (saved && services_.health) {
                services_.health->recordReachability(name, true);
                if (!oldName.isEmpty() && oldName != name) services_.health->recordReachability(oldName, true);
            }
            Q_EMIT notice(saved ? editSavedNotice(name) : savedServerErrorNotice(saved.error()));
        });
}

std::optional<ServerFailure> ServerIntegrationsState::problemOf(const QString& serverName) const {
    if (!services_.health) return std::nullopt;
    const MediaServerHealthState state = services_.health->state();
    const auto failure = state.failures.find(serverName);
    if (failure == state.failures.end()) return std::nullopt;
    return failure->second;
}

void ServerIntegrationsState::removeServer(qint64 id, bool announce) {
    calls_.run<Result<void, SavedServerError>>(
        [servers = services_.servers, id](std::stop_token) { return servers->removeServerConnection(id); },
        [this, announce](const Result<void, SavedServerError>& removed) {
            if (removed) {
                if (announce) Q_EMIT notice({kServerRemovedNotice, ServerNoticeLevel::success});
            } else {
                Q_EMIT notice(
                    {QStringLiteral("Failed to remove: ") + removed.error().message, ServerNoticeLevel::error});
            }
        });
}

void ServerIntegrationsState::trustCertificate(qint64 id) {
    calls_.run<DbResult<bool>>(
        [database = services_.database, id](std::stop_token) {
            return database->run([id](DbSession& session) { return trustPendingCertificate(session, id); });
        },
        [this](const DbResult<bool>& trusted) {
            if (trusted) {
                Q_EMIT notice({kCertificateTrustedNotice, ServerNoticeLevel::success});
            } else {
                Q_EMIT notice({QStringLiteral("Could not trust the certificate: ") + trusted.error().message,
                               ServerNoticeLevel::error});
            }
        });
}

void ServerIntegrationsState::keepBlockingCertificate(qint64 id) {
    calls_.run<DbResult<SaveOutcome>>(
        [database = services_.database, id](std::stop_token) {
            return database->run([id](DbSession& session) { return vlx::keepBlockingCertificate(session, id); });
        },
        [this](const DbResult<SaveOutcome>& kept) {
            if (!kept) {
                Q_EMIT notice({QStringLiteral("Could not keep blocking the certificate: ") + kept.error().message,
                               ServerNoticeLevel::error});
            }
        });
}

}  // namespace vlx::servers
