#pragma once

#include "app/identify/metadata/match_id_links.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

namespace vlx {

class SettingsStore;

// A row of match-id links, wrapping when narrow: for each link a button
// labelled "TVDB 81189" that opens its page (only on the allowed hosts,
// while online mode is on) and a copy button that puts the id on the
// clipboard and says so. An empty list shows nothing.
class MatchIdLinksRow : public QWidget {
    Q_OBJECT
public:
    // `openUrl` opens an address outside the application; the desktop's
    // browser when empty.
    MatchIdLinksRow(const SettingsStore& settings, std::function<bool(const QUrl&)> openUrl = {},
                    QWidget* parent = nullptr);
    void setLinks(const std::vector<MatchIdLink>& links);

private:
    const SettingsStore& settings_;
    std::function<bool(const QUrl&)> openUrl_;
};

}  // namespace vlx
