#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/db_error.h"
#include "app/db/streams/library_providers.h"
#include "app/home_media/home_media_browsing.h"
#include "app/ui_kit/choice_chip_row.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The page's signals carry these; its meta-object code needs them whole.
Q_MOC_INCLUDE(<QDialog>)
Q_MOC_INCLUDE(<QMenu>)

namespace vlx {

class Clock;
class HomeMediaDelegate;
class HomeMediaDetails;
class HomeMediaFolds;
class HomeMediaJumpBar;
class HomeMediaThumbnails;
class HomeMediaModel;
class HomeMediaViewPreferences;
class LibraryDatabase;
class LibraryEntryRemover;
class LibraryRemoval;
class PlaylistAdder;
class SettingsStore;
struct FileActionTarget;
struct LibraryFileDeletes;

struct HomeMediaPageServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    const Clock* clock = nullptr;
    // Whether background work or a library scan runs, for the pace of the
    // list's reloads (see LibraryStreamContext); the database is taken from above.
    LibraryStreamContext streams;
    SettingsStore* settings = nullptr;
    // Taking rows out of the library (with undo) and deleting files through the trash.
    std::shared_ptr<LibraryRemoval> removal;
    std::shared_ptr<const LibraryFileDeletes> fileDeletes;
    // Hands files to the Switching Yard; the action is left out when empty.
    std::function<void(QWidget* page, QStringList paths)> sendToSwitchingYard;
    // Opens Organise for the selected files; "Organize…" is left out when empty.
    std::function<void(QWidget* page, std::vector<LibraryMediaItem> items)> organise;
    // Plays a home video, a music file or another file in the player.
    std::function<void(QWidget* page, const FileActionTarget& target)> openPlayer;
    // After files went back to TV Shows or Movies: the statistics are stale.
    std::function<void()> refreshStatsCache;
    // "Manage library folders" of the empty Home videos; left out when empty.
    std::function<void()> manageLibraryFolders;
    // "This is a TV show / movie…": asks what these home videos (by
    // `library_media_items` id) are and moves them there; left out when empty.
    std::function<void(QWidget* page, std::vector<qint64> ids)> reclassify;
};

// "Home media": the library's home videos, photos, music and other files by
// kind, searched, sorted, grouped and folded, as a list or a gallery, with the
// selected items sent to the Switching Yard, added to a playlist, or removed
// from the library or deleted (through the trash). Follows the
// `library_media_items` table as it changes.
class HomeMediaPage : public QWidget {
    Q_OBJECT
public:
    explicit HomeMediaPage(HomeMediaPageServices services, QWidget* parent = nullptr);
    ~HomeMediaPage() override;

    const HomeMediaChoices& choices() const { return choices_; }
    HomeMediaModel* model() const { return model_; }
    QListView* content() const { return view_; }
    HomeMediaSelection& selection() { return selection_; }

    void chooseKind(const QString& kind);
    void setSearch(const QString& text);
    void chooseSort(HomeMediaSort sort);
    void setMissingOnly(bool on);
    void toggleGallery();
    void chooseGrouping(HomeMediaGrouping grouping);
    void toggleFold(const QString& groupKey);
    void setAllFolded(bool folded);
    void toggleSelected(const QString& path);
    void toggleAllSelected();
    void showDetails(const QString& path);
    // A picture opens in the viewer; a picture format the program cannot draw
    // says so; anything else plays in the player.
    void openItem(const QString& path);
    // "Click to view full size": the viewer over the view's pictures, at this one.
    void viewFullSize(const QString& path);
    HomeMediaDetails* details() const { return details_; }
    // The item under a point of the content's viewport.
    QString pathAt(const QPoint& at) const;
    HomeMediaJumpBar* jumpBar() const { return jumpBar_; }
    // The files the audio check flagged, and those that could be made smaller: their badges.
    void setAudioFlagged(QSet<QString> paths);
    void setShrinkCandidates(QSet<QString> paths);
    HomeMediaThumbnails* thumbnails() const { return thumbnails_; }
    // Scrolls the gallery to a group (over 220 ms).
    void jumpToGroup(int group);
    // The item menu of a row or tile: preview, open folder, send to the
    // Switching Yard, say what it is and put back (these four for home videos
    // only), remove or delete, copy path; "Copy selected text" first while
    // some text is selected.
    QMenu* itemMenu(const QString& path);
    // The item menu with its top-left corner at `below`, in the view's viewport.
    void openItemMenuBelow(const QString& path, const QPoint& below);
    // The menu of a folder's header: say what its videos are, put them back,
    // open the folder, send them all to the Switching Yard.
    QMenu* folderMenu(const QString& groupKey);
    // Files back into TV Shows or Movies (as they were, else needing a match), with a notice.
    void putBack(std::vector<LibraryMediaItem> items);
    // Asks what the home videos are (a show or a film, found by name), then moves them there.
    void reclassify(const std::vector<LibraryMediaItem>& items);

    void sendSelectionToSwitchingYard();
    void addSelectionToPlaylist();
    void organiseSelection();
    // The two selected photos side by side; the one the user picks there is removed or deleted.
    void compareSelection();
    void removeOrDeleteSelection();

Q_SIGNALS:
    // The rows arrived and the page was drawn from them.
    void rowsShown();
    // A picture viewer opened (for the page's tests).
    void viewerOpened(QDialog* viewer);
    // The comparison of two photos opened (for the page's tests).
    void comparisonOpened(QDialog* comparison);
    // A folder header's "More" opened its menu (for the page's tests).
    void folderMenuOpened(QMenu* menu);
    // An item's menu opened from its "More" or the menu key (for the page's tests).
    void itemMenuOpened(QMenu* menu);
    // Files left Home media for TV Shows or Movies (0 when that failed).
    void movedToLibrary(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void dropUnseenThumbnails();
    void rowsArrived(DbResult<std::vector<LibraryMediaItem>> rows);
    void redraw();
    void redrawSelectionBar();
    std::vector<LibraryMediaItem> selectedItems() const;
    const LibraryMediaItem* visibleItem(const QString& path) const;
    void removeOrDelete(const std::vector<LibraryMediaItem>& items);
    void openViewer(const QStringList& paths, const QMap<QString, QString>& names, int first);

    HomeMediaPageServices services_;
    std::unique_ptr<HomeMediaViewPreferences> preferences_;
    std::unique_ptr<HomeMediaFolds> folds_;
    std::optional<std::vector<LibraryMediaItem>> rows_;
    std::optional<QString> loadError_;
    HomeMediaChoices choices_;
    HomeMediaSelection selection_;
    std::optional<QString> previewed_;
    QSet<QString> audioFlagged_;
    QSet<QString> shrinkable_;

    ChoiceChipRow<QString>* kindChips_ = nullptr;
    QPushButton* missingFilter_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* viewButton_ = nullptr;
    QComboBox* groupBox_ = nullptr;
    QPushButton* collapseAll_ = nullptr;
    QPushButton* expandAll_ = nullptr;
    QComboBox* sortBox_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QLabel* selectedCount_ = nullptr;
    QWidget* selectionBar_ = nullptr;
    QPushButton* organiseButton_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QLabel* compareHint_ = nullptr;
    QLabel* summary_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* loading_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* noHomeVideos_ = nullptr;
    QListView* view_ = nullptr;
    HomeMediaModel* model_ = nullptr;
    HomeMediaDelegate* delegate_ = nullptr;
    HomeMediaThumbnails* thumbnails_ = nullptr;
    HomeMediaJumpBar* jumpBar_ = nullptr;
    HomeMediaDetails* details_ = nullptr;
    LibraryEntryRemover* remover_ = nullptr;
    PlaylistAdder* playlists_ = nullptr;
};

}  // namespace vlx
