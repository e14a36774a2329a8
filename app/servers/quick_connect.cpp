/*
 * Holds the fixed table of server types for the quick connect card and the form logic that turns
 * typed fields into a request. `choose` accepts only ids found in the table, `request` looks the
 * chosen id up again and checks the fields, and `connected` resets the form once the owner reports
 * success. The form itself neither connects nor saves.
 */
#include "app/servers/quick_connect.h"

namespace vlx::servers {

const std::vector<QuickConnectType>& serverTypeTable() {
    // Built once on first use and never changed, so pointers into it that `quickConnectType`
    // returns stay valid for the rest of the run.
    static const std::vector<QuickConnectType> table{
        {QStringLiteral("plex"), QStringLiteral("Plex"), QStringLiteral("X-Plex-Token"),
         QStringLiteral("http://192.168.1.20:32400"),
         QStringLiteral("In Plex Web: any media item → ⋯ → Get Info → View XML → the URL's `?X-Plex-Token=...` query "
                        "string is the token.")},
        {QStringLiteral("jellyfin"), QStringLiteral("Jellyfin"), QStringLiteral("API key"),
         QStringLiteral("http://192.168.1.20:8096"),
         QStringLiteral("Jellyfin web → Dashboard → API Keys → \"+\" → name it \"VLX\" → copy the generated key.")},
        {QStringLiteral("emby"), QStringLiteral("Emby"), QStringLiteral("API key"),
         QStringLiteral("http://192.168.1.20:8096"),
         QStringLiteral("Emby web → Settings → Advanced → API Keys → \"New API Key\" → name it \"VLX\" → copy the "
                        "generated key.")},
        {QStringLiteral("tautulli"), QStringLiteral("Tautulli"), QStringLiteral("API key"),
         QStringLiteral("http://192.168.1.20:8181"),
         QStringLiteral("Tautulli web → Settings → Web Interface → API → reveal and copy the API key. Tautulli watches "
                        "your Plex server, so you usually want both connected.")},
    };
    return table;
}

// Ids are compared exactly, so "Plex" finds nothing while "plex" does. Callers must handle the
// null result.
const QuickConnectType* quickConnectType(const QString& id) {
    for (const QuickConnectType& type : serverTypeTable()) {
        if (type.id == id) return &type;
    }
    return nullptr;
}

void QuickConnectForm::choose(const QString& id) {
    const QuickConnectType* type = quickConnectType(id);
    // An unknown id leaves both the earlier choice and the label as they were.
    if (type == nullptr) return;
    chosenType_ = id;
    label = type->label;
}

std::optional<QuickConnectRequest> QuickConnectForm::request() const {
    const QuickConnectType* type = chosenType_ ? quickConnectType(*chosenType_) : nullptr;
    if (type == nullptr) return std::nullopt;
    QuickConnectRequest request{type->id, label.trimmed(), url.trimmed(), token.trimmed()};
    // Checked after trimming, so an address of only spaces counts as empty.
    if (request.url.isEmpty() || request.token.isEmpty()) return std::nullopt;
    // The fallback goes into the request only; the form's own label field stays as typed.
    if (request.label.isEmpty()) request.label = type->label;
    return request;
}

void QuickConnectForm::connected() {
    chosenType_.reset();
    label.clear();
    url.clear();
    token.clear();
}

}  // namespace vlx::servers
