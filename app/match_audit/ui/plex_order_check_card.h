#pragma once

#include "app/core/guarded_continuation.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class LibraryDatabase;
class SettingsStore;

namespace match_audit {
class PlexOrderCheck;
struct PlexOrderServerResult;
}

struct PlexOrderCheckCardServices {
    match_audit::PlexOrderCheck& check;
    std::shared_ptr<LibraryDatabase> database;  // the saved servers, for whether the card shows
    const SettingsStore& settings;              // Online Mode
    BackgroundRunner runInBackground;
};

// The Match Checker page's card of the Plex numbering check: a folded
// expander whose header says how many shows Plex numbers differently from
// their file names, with the button that runs the check, and inside, per
// Plex server, each listed show with what to do about it. Absent unless a
// Plex server not marked local is saved. Follows the check's state.
class PlexOrderCheckCard : public QWidget {
    Q_OBJECT
public:
    explicit PlexOrderCheckCard(PlexOrderCheckCardServices services, QWidget* parent = nullptr);

    // "Check numbering" / "Check again".
    void startCheck();

private:
    void rebuild();
    QWidget* serverSection(const match_audit::PlexOrderServerResult& server);

    PlexOrderCheckCardServices services_;
    BackgroundCalls calls_;
    bool showAllShows_ = false;
    bool expanded_ = false;
    QToolButton* header_;
    QPushButton* start_;
    QWidget* body_;
    QVBoxLayout* results_;
};

}  // namespace vlx
