#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vlx::servers {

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
