#pragma once

#include "app/core/guarded_continuation.h"
#include "app/servers/plex_tvdb_notice.h"
#include "app/ui_kit/painted_panel.h"

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vlx::servers {

// "Plex stops updating some of your shows": the Plex TV libraries and shows
// that still depend on TheTVDB, one collapsed section per library. Reads the
// servers once on the runner; takes no space while reading, after a failure
// and when nothing depends on TheTVDB. It has no close button.
class PlexTvdbNoticeView : public PaintedPanel {
    Q_OBJECT
public:
    // `read` is blocking (secure store, network) and runs on `runner`;
    // `openAnnouncement` opens Plex's announcement in the browser.
    PlexTvdbNoticeView(std::function<std::vector<PlexTvdbServerNotice>()> read, BackgroundRunner runner,
                       std::function<void()> openAnnouncement, QWidget* parent = nullptr);

Q_SIGNALS:
    void noticeRead();

private:
    void show(const std::vector<PlexTvdbServerNotice>& notices);
    void restyle();

    std::function<void()> openAnnouncement_;
    QLabel* title_;
    QLabel* text_;
    QVBoxLayout* sections_;
};

// Plex's announcement of the end of TheTVDB as a metadata source.
QUrl plexTvdbAnnouncementAddress();

}  // namespace vlx::servers
