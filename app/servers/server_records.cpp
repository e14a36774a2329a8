/*
 * Maps activity kinds and server types to fixed texts by plain comparison, keeping no state.
 */
#include "app/servers/server_records.h"

namespace vlx::servers {

QString serverActivityKindName(ServerActivityKind kind) {
    switch (kind) {
        case ServerActivityKind::libraryScan:
            return QStringLiteral("library_scan");
        case ServerActivityKind::metadataRefresh:
            return QStringLiteral("metadata_refresh");
        case ServerActivityKind::optimize:
            return QStringLiteral("optimize");
        case ServerActivityKind::other:
            return QStringLiteral("other");
    }
    return {};
}

QString serverLabel(const QString& serverType) {
    if (serverType == u"plex") return QStringLiteral("Plex");
    if (serverType == u"jellyfin") return QStringLiteral("Jellyfin");
    if (serverType == u"emby") return QStringLiteral("Emby");
    // The comparisons above heed letter case, so "Plex" with a capital ends here too and comes
    // back as it was given.
    return serverType;
}

}  // namespace vlx::servers
