/*
 * Chooses and orders the servers a playlist can be pushed to and words what the playlist page says
 * about them. One rank by server type decides both whether a row is a target and where it stands.
 * The texts take the stored server type and get its display name from serverLabel.
 */
#include "app/servers/playlist_push_texts.h"

#include "app/servers/server_records.h"
#include "app/servers/server_type_texts.h"

#include <algorithm>

namespace vlx::servers {
namespace {

// A negative rank means "not a push target", which the filter below relies on. The comparison is
// exact, so "Plex" with a capital has no rank.
int pushTypeRank(const QString& type) {
    if (type == QLatin1String("plex")) return 0;
    if (type == QLatin1String("jellyfin")) return 1;
    if (type == QLatin1String("emby")) return 2;
    return -1;
}

}  // namespace

std::vector<ServerConnectionRow> playlistPushTargetRows(const std::vector<ServerConnectionRow>& rows) {
    std::vector<ServerConnectionRow> targets;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(targets),
                 [](const ServerConnectionRow& row) { return pushTypeRank(row.serverType) >= 0; });
    // Names are compared by character code, so "Zeta" comes before "alpha". Rows equal in type and
    // name keep their given order because the sort is stable.
    std::stable_sort(targets.begin(), targets.end(), [](const ServerConnectionRow& a, const ServerConnectionRow& b) {
        const int left = pushTypeRank(a.serverType);
        const int right = pushTypeRank(b.serverType);
        return left != right ? left < right : a.name < b.name;
    });
    return targets;
}

QString pushTargetLabel(const ServerConnectionRow& target, const std::vector<ServerConnectionRow>& targets) {
    const QString label = serverLabel(target.serverType);
    // The count includes the target itself, so the list passed in should contain it; more than one
    // then means that another shares its type.
    const auto sameType = std::count_if(targets.begin(), targets.end(), [&](const ServerConnectionRow& other) {
        return other.serverType == target.serverType;
    });
    const QString name = target.name.trimmed();
    // A name of blanks counts as none. With two servers of one type, named "Den" and " ", the
    // first gets "(Den)" after its label and the second the bare label.
    if (sameType > 1 && !name.isEmpty()) return label + QStringLiteral(" (") + name + u')';
    return label;
}

// The list is searched before each insert, which keeps the order of first appearance: links plex,
// emby, plex give plex, emby.
QStringList playlistSyncedServerTypes(const Playlist& playlist) {
    QStringList types;
    for (const PlaylistServerLink& link : readPlaylistServerLinks(playlist)) {
        if (!types.contains(link.type)) types << link.type;
    }
    // The sync target counts only when there are no links, and an empty one is the same as none.
    if (types.isEmpty() && playlist.syncTarget && !playlist.syncTarget->isEmpty()) types << *playlist.syncTarget;
    return types;
}

QString playlistSyncedToText(const Playlist& playlist, const QString& prefix) {
    QStringList labels;
    for (const QString& type : playlistSyncedServerTypes(playlist)) labels << serverLabel(type);
    // The prefix is left out along with the labels, so the caller never shows it alone.
    return labels.isEmpty() ? QString() : prefix + labels.join(QStringLiteral(", "));
}

// This and the messages below expect the stored type, such as "plex", and not a label already made
// from it.
QString pushOfflineMessage(const QString& serverType) {
    return QStringLiteral("VLX is in offline mode. Turn on online mode in Settings to push to ") +
           serverLabel(serverType) + u'.';
}

QString pushNoServerMessage(const QString& serverType) {
    return QStringLiteral("No ") + serverLabel(serverType) +
           QStringLiteral(" server is configured. Add one in Settings → Server Integrations.");
}

QString pushNoOwnerMessage(const QString& serverType) {
    return serverLabel(serverType) +
           QStringLiteral(
               " did not return a user to own the playlist. Check the server is reachable and the API key "
               "is valid.");
}

QString pushRejectedMessage(const QString& serverType) {
    return serverLabel(serverType) +
           QStringLiteral(
               " did not accept the playlist. Check the server is reachable and that its items exist there.");
}

}  // namespace vlx::servers
