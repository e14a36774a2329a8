#pragma once

#include "app/browse/movies/playlist_entries.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/playlists.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QListWidget;

namespace vlx {

class Clock;
class LibraryDatabase;

// "Add to playlist": every playlist as its name over its item count; a click
// on one closes the dialog and reports it through `chosen`. "Cancel" closes
// it with no choice.
class PlaylistPickerDialog : public QDialog {
    Q_OBJECT
public:
    PlaylistPickerDialog(const std::vector<Playlist>& playlists, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }

Q_SIGNALS:
    void chosen(qint64 playlistId);

private:
    QListWidget* list_;
};

// Adds films or episodes to a playlist the user picks, for one screen
// (`view`, its parent). The playlists are read and the entries written off the UI thread;
// the picker and the outcome notice appear over the view only while it is
// still shown. Without playlists the user is told to create one first.
class PlaylistAdder : public QObject {
    Q_OBJECT
public:
    PlaylistAdder(QWidget* view, std::shared_ptr<LibraryDatabase> database, BackgroundRunner runInBackground,
                  const Clock& clock);

    // One film: its entry is appended as asked. Notice: Added to "Name".
    void addFilm(const PlaylistItem& entry);
    // Several films: those already in the playlist are left out. `onAdded`
    // gets the entries the add took once it succeeded.
    void addFilms(std::vector<PlaylistItem> entries,
                  std::function<void(const std::vector<PlaylistItem>&)> onAdded = {});
    // One episode, as one film: appended as asked.
    void addEpisode(const PlaylistItem& entry);
    // Selected Home media items, as several films: those already there are left out.
    void addHomeMedia(std::vector<PlaylistItem> entries,
                      std::function<void(const std::vector<PlaylistItem>&)> onAdded = {});
    // Selected episodes: those already in the playlist are left out, and the
    // notice counts them even when only one was offered.
    void addEpisodes(std::vector<PlaylistItem> entries,
                     std::function<void(const std::vector<PlaylistItem>&)> onAdded = {});

Q_SIGNALS:
    // The picker is shown (for the screen's tests and walkthroughs).
    void pickerShown(PlaylistPickerDialog* picker);
    // An add ended, written or failed.
    void finished(bool written);

private:
    // How the outcome reads: one entry, several films, or several episodes.
    enum class Wording { one, films, episodes };
    using OnAdded = std::function<void(const std::vector<PlaylistItem>&)>;

    void pick(std::vector<PlaylistItem> entries, Wording wording, OnAdded onAdded);
    void add(qint64 playlistId, std::vector<PlaylistItem> entries, Wording wording, OnAdded onAdded);

    QPointer<QWidget> view_;
    std::shared_ptr<LibraryDatabase> database_;
    const Clock& clock_;
    // Last: it goes first, so that nothing is delivered to an adder half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
