#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace vlx {

class SettingsStore;

// An identifier chip beside a match: the provider's display name ("TheTVDB",
// "TMDB"), the identifier and its web page.
struct MatchIdChip {
    QString providerName;
    QString id;
    QUrl link;
};

// Opens the chip's web page in the user's browser, only while online mode is
// on and only for hosts on the allow-list; tells the user, on `view`, when it
// did not open. `openUrl` opens an address outside the application (the
// desktop's browser by default) and yields whether that worked.
void openMatchIdLink(QWidget* view, const MatchIdChip& chip, const SettingsStore& settings,
                     const std::function<bool(const QUrl&)>& openUrl = {});

}  // namespace vlx
