#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx::servers {

// One server type of the quick connect card, with its texts.
struct QuickConnectType {
    QString id;
    QString label;
    QString tokenLabel;
    QString urlHint;
    QString tokenHelp;
};

// Plex, Jellyfin, Emby and Tautulli, in that order.
const std::vector<QuickConnectType>& serverTypeTable();
const QuickConnectType* quickConnectType(const QString& id);

// What the card hands its owner to test and save.
struct QuickConnectRequest {
    QString serverType;
    QString label;
    QString url;
    QString token;
    bool operator==(const QuickConnectRequest&) const = default;
};

// The card's values: the chosen type (none: the grid of types shows) and the
// three fields, which stay as typed when the user picks another type.
class QuickConnectForm {
public:
    const std::optional<QString>& chosenType() const { return chosenType_; }
    // Choosing a type writes its label into the label field.
    void choose(const QString& id);
    void pickAnother() { chosenType_.reset(); }

    QString label;
    QString url;
    QString token;

    // "Test & save": the trimmed values (the type's label for an empty label),
    // or nothing while a type is not chosen or the address or token is empty.
    std::optional<QuickConnectRequest> request() const;
    // After a connect that succeeded: back to the grid with empty fields.
    void connected();

private:
    std::optional<QString> chosenType_;
};

}  // namespace vlx::servers
