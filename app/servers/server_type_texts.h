#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vlx::servers {

// The label of a server type in a sentence: "plex", "jellyfin" and "emby"
// give "Plex", "Jellyfin" and "Emby"; any other text (also "tautulli", and a
// type in other letter case) is returned as it stands.
QString serverTypeLabel(const QString& serverType);

// The name of a server saved without one: "<TYPE> Server".
QString defaultServerName(const QString& serverType);

// The hints of the server forms for one type.
struct ServerFormTexts {
    QString urlPlaceholder;
    QString example;  // what follows "Example: " under the address of the add form
    QString tokenPlaceholder;
};
ServerFormTexts serverFormTexts(const QString& serverType);

// The types the forms offer, as (type, label), in order.
const std::vector<std::pair<QString, QString>>& offeredServerTypes();

// Where "How to find your … token" leads for a type.
enum class TokenHelpKind { apiKeySteps, webPage, none };
struct TokenHelp {
    TokenHelpKind kind = TokenHelpKind::none;
    QString label;  // of the steps dialog
    QUrl page;      // opened in the browser
};
TokenHelp tokenHelpFor(const QString& serverType);

}  // namespace vlx::servers
