/*
 * Adds entries to a playlist in two background steps with a dialog between them. The public add
 * methods choose a wording and go through pick, which reads the playlists and opens the dialog;
 * its choice leads to add, which writes the entries and shows a notice. The wording also decides
 * how duplicates are treated. Once pick has started, failure, cancelling and completion each
 * report through the finished signal.
 */
#include "app/browse/ui/movies/playlist_picker.h"

#include "app/catalog/ui/library_notices.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/ui_kit/basic_controls.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kPlaylistIdRole = Qt::UserRole + 1;

// A set error means the read failed; an empty list without one means there are no playlists, which
// gets a notice of its own.
struct PlaylistRead {
    std::vector<Playlist> playlists;
    std::optional<QString> error;
};

// The error text counts only when the outcome is absent.
struct AddResult {
    std::optional<PlaylistAddOutcome> outcome;
    QString error;
};

void showAddFailure(QWidget* view, const QString& error) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title = QStringLiteral("Could not add to the playlist");
    notice.errorText = error;
    showLibraryNotice(view, notice);
}

}  // namespace

PlaylistPickerDialog::PlaylistPickerDialog(const std::vector<Playlist>& playlists, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Add to playlist"));
    setMaximumWidth(368);
    list_->setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Add to playlist"), 16, TextTone::Primary, 600));
    for (const Playlist& playlist : playlists) {
        const PlaylistPickerEntry entry = playlistPickerEntry(playlist);
        // The name, and its item count below it.
        auto* item = new QListWidgetItem(entry.title + QLatin1Char('\n') + entry.subtitle, list_);
        // The row carries its playlist's id, so the choice does not depend on the title, which two
        // playlists could share.
        item->setData(kPlaylistIdRole, entry.playlistId);
        item->setToolTip(entry.title);
    }
    column->addWidget(list_);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    column->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The id is read before the dialog closes. Closing through accept rather than reject matters:
    // the adder treats a rejection as a cancelled add.
    const auto choose = [this](QListWidgetItem* item) {
        const qint64 id = item->data(kPlaylistIdRole).toLongLong();
        accept();
        Q_EMIT chosen(id);
    };
    connect(list_, &QListWidget::itemClicked, this, choose);
    // Return on the current row chooses it too, for the keyboard.
    connect(list_, &QListWidget::itemActivated, this, choose);
}

PlaylistAdder::PlaylistAdder(QWidget* view, std::shared_ptr<LibraryDatabase> database, BackgroundRunner runInBackground,
                             const Clock& clock)
    : QObject(view),
      view_(view),
      database_(std::move(database)),
      clock_(clock),
      calls_(this, std::move(runInBackground)) {}

void PlaylistAdder::addFilm(const PlaylistItem& entry) {
    pick({entry}, Wording::one, {});
}

void PlaylistAdder::addFilms(std::vector<PlaylistItem> entries, OnAdded onAdded) {
    // Nothing to add ends here without a finished signal, so a caller must not wait for one after
    // passing an empty list.
    if (entries.empty()) return;
    pick(std::move(entries), Wording::films, std::move(onAdded));
}

void PlaylistAdder::addHomeMedia(std::vector<PlaylistItem> entries, OnAdded onAdded) {
    addFilms(std::move(entries), std::move(onAdded));
}

void PlaylistAdder::addEpisode(const PlaylistItem& entry) {
    pick({entry}, Wording::one, {});
}

void PlaylistAdder::addEpisodes(std::vector<PlaylistItem> entries, OnAdded onAdded) {
    if (entries.empty()) return;
    pick(std::move(entries), Wording::episodes, std::move(onAdded));
}

// The background half captures the database pointer and not this object; the widgets are touched
// only in the continuation.
void PlaylistAdder::pick(std::vector<PlaylistItem> entries, Wording wording, OnAdded onAdded) {
    calls_.run<PlaylistRead>(
        [database = database_](std::stop_token) {
            auto rows = database->run([](DbSession& session) { return allPlaylists(session); });
            if (!rows) return PlaylistRead{{}, rows.error().message};
            return PlaylistRead{std::move(*rows), std::nullopt};
        },
        [this, entries = std::move(entries), wording, onAdded = std::move(onAdded)](const PlaylistRead& read) {
            // The read takes time, and the view may have been destroyed or hidden meanwhile; a
            // dialog would then appear over a screen the user has left.
            if (view_ == nullptr || !view_->isVisible()) {
                Q_EMIT finished(false);
                return;
            }
            if (read.error) {
                showAddFailure(view_, *read.error);
                Q_EMIT finished(false);
                return;
            }
            if (read.playlists.empty()) {
                showLibraryNotice(view_, {LibraryNoticeLevel::info, noPlaylistsNotice(), std::nullopt,
                                          std::chrono::milliseconds(5000), std::nullopt});
                Q_EMIT finished(false);
                return;
            }
            auto* picker = new PlaylistPickerDialog(read.playlists, view_);
            picker->setAttribute(Qt::WA_DeleteOnClose);
            // The entries are copied into the connection because the choice comes long after this
            // continuation has returned.
            connect(picker, &PlaylistPickerDialog::chosen, this,
                    [this, entries, wording, onAdded](qint64 id) { add(id, entries, wording, onAdded); });
            // Covers Escape as well as the Cancel button. A choice does not come this way, so it
            // is add that reports its end.
            connect(picker, &QDialog::rejected, this, [this] { Q_EMIT finished(false); });
            // Opening does not block, so the signal below goes out while the picker is still
            // waiting for a choice.
            picker->open();
            Q_EMIT pickerShown(picker);
        });
}

void PlaylistAdder::add(qint64 playlistId, std::vector<PlaylistItem> entries, Wording wording, OnAdded onAdded) {
    // The time is taken once, before the background work, so the whole batch is written with the
    // same moment.
    const QDateTime now = clock_.now();
    // One entry added on its own is appended as asked; a bulk add leaves out the ones there.
    const PlaylistAddMode mode = wording == Wording::one ? PlaylistAddMode::appendAll : PlaylistAddMode::skipPresent;
    calls_.run<AddResult>(
        [database = database_, playlistId, entries, mode, now](std::stop_token) {
            // Capturing by reference works here because run hands back the outcome before the
            // captured values go out of scope.
            auto outcome = database->run(
                [&](DbSession& session) { return addEntriesToPlaylist(session, playlistId, entries, mode, now); });
            if (!outcome) return AddResult{std::nullopt, outcome.error().message};
            return AddResult{*outcome, {}};
        },
        [this, entries, wording, onAdded = std::move(onAdded)](const AddResult& result) {
            if (!result.outcome) {
                showAddFailure(view_, result.error);
                Q_EMIT finished(false);
                return;
            }
            const PlaylistAddOutcome& outcome = *result.outcome;
            LibraryNoticeText notice;
            // A bulk add that found every entry there already added nothing: it informs.
            notice.level = wording != Wording::one && outcome.added == 0 ? LibraryNoticeLevel::info
                                                                         : LibraryNoticeLevel::success;
            switch (wording) {
                case Wording::one:
                    notice.title = addedToPlaylistNotice(outcome.playlistName);
                    break;
                case Wording::films:
                    notice.title = bulkAddedToPlaylistNotice(outcome.playlistName, outcome.added, outcome.skipped);
                    break;
                case Wording::episodes:
                    notice.title = episodesAddedToPlaylistNotice(outcome.playlistName, outcome.added, outcome.skipped);
                    break;
            }
            showLibraryNotice(view_, notice);
            // The callback gets the full requested list, including entries skipped as already
            // present: with five asked for and two present, it gets five.
            if (onAdded) onAdded(entries);
            // Reports whether anything new was written. Three films that are all in the playlist
            // already give an added count of 0, an informing notice and false here, although the
            // callback above has run.
            Q_EMIT finished(outcome.added > 0);
        });
}

}  // namespace vlx
