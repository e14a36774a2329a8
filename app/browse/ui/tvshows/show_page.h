#pragma once

#include "app/browse/ui/apply_metadata_host.h"
#include "app/browse/ui/fix_match/fix_match_dialog.h"

#include "app/browse/fix_match/fix_dialog_actions.h"
#include "app/browse/movies/movies_page_state.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/browse/ui/tvshows/episode_list_model.h"
#include "app/browse/ui/tvshows/show_page_top.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/library_episodes.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;

namespace vlx {

class AppComboBox;
class Clock;
class LibraryEntryRemover;
class EpisodeRowDelegate;
class LibraryDatabase;
class LibraryRemoval;
struct LibraryFileDeletes;
class PlaylistAdder;
class PosterArtLookups;
class RootQuestionDialog;
// keepSelectionAsked carries it; the meta-object code needs it whole.
Q_MOC_INCLUDE("app/catalog/ui/root_question_dialog.h")

// What the show page works with.
struct ShowPageServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    const Clock* clock = nullptr;
    PosterArtLookups* posters = nullptr;  // none: placeholders stay
    // Removing rows from the library; none: the removals are offered disabled.
    std::shared_ptr<LibraryRemoval> removal;
    FileActionEnvironment fileActions;
    // Sends files to the Switching Yard; none: "Send all" is offered disabled.
    std::function<void(QWidget* page, QStringList paths)> sendToSwitchingYard;
    // Opens the name chooser for the show's episodes under its display name;
    // none: "Name…" is offered disabled.
    std::function<void(QWidget* page, const std::vector<LibraryEpisode>& episodes, const QString& displayName)>
        chooseShowName;
    // Moves an episode's file into another show; none: "Move to another
    // show…" is offered disabled.
    MoveEpisodeToShow moveEpisodeToShow;
    // Deletes episodes' files with their rows; none: deleting is offered disabled.
    std::shared_ptr<const LibraryFileDeletes> fileDeletes;
    // Opens the Duplicates page on some files under a label; none: the
    // duplicates button is offered disabled.
    std::function<void(const QString& label, const QStringList& paths)> openDuplicates = {};
    // The "Apply metadata" menu; none: it is offered disabled.
    ApplyMetadataMenu applyMetadata = {};
    // Opens the Fix match dialog for each request in turn; none: an
    // episode's "Fix match" is offered disabled.
    std::function<void(QWidget* page, std::vector<FixMatchRequest> requests, RefreshFixRequest refresh,
                       std::function<void(std::vector<FixMatchRequest> remaining)> done)>
        fixInTurn = {};
    // Sends the one file of the episode details to the Switching Yard,
    // telling whether it came in under its shown name; none: the details'
    // "Rename" sends it as the episode's menu does.
    std::function<void(QWidget* page, const QString& path, const QString& shownName)> sendOneFileToYard = {};
};

// Everything the show page shows, worked out by the TV Shows page from its
// state; the page draws it and reports what the user asks for.
struct ShowPageContent {
    QString showKey;
    QString displayName;
    ShowFolderLine folderLine;
    ShowHeaderInputs header;
    bool hasMatchedSeries = false;
    // The name the user chose for the matched series is held back because
    // another show goes by it.
    bool nameClash = false;
    std::vector<LibraryEpisode> showEpisodes;     // sorted by season and episode
    std::vector<LibraryEpisode> visibleEpisodes;  // after the page's filters
    std::vector<EpisodeListRow> rows;
    QSet<QString> selectedPaths;  // the whole selection, other shows' episodes included
    Qt::CheckState selectAll = Qt::Unchecked;
    bool seasonControls = false;  // Collapse all, Expand all
    bool collapseAllEnabled = false;
    bool expandAllEnabled = false;
    // The "season", "status" and "duplicate status" drop-downs, as far as they apply.
    std::vector<MoviesFilterControl> filters;
    QString countsLine;
    QString keepSelectionText;  // the "Keep the selection?" question for the current selection
    EpisodeRowFaceReader faceReader;
    // The episode's right-click menu; none: the row has no menu.
    std::function<void(QWidget* page, const LibraryEpisode& episode, const QPoint& globalPosition)> openContextMenu;
};

// The page of one show inside the TV Shows page: the top bar (back, name,
// folders, actions, close), the header card, the filter row, the counts line
// and the episode list (key "tv-episodes") with season headers. It keeps no
// state of its own: choices leave as signals, and the TV Shows page shows the
// page again with new content. Actions this build cannot carry out are shown
// disabled with their reason.
class ShowPage : public QWidget {
    Q_OBJECT
public:
    explicit ShowPage(ShowPageServices services, QWidget* parent = nullptr);
    ~ShowPage() override;

    void showContent(ShowPageContent content);
    // Only the selection changed: the tick boxes, the Select-all box and the
    // selection actions follow; the rows stay as they are.
    void showSelection(QSet<QString> selectedPaths, Qt::CheckState selectAll, QString keepSelectionText);
    const ShowPageContent& content() const { return content_; }

    // The back action of the back and close buttons and Escape: asks
    // "Keep the selection?" while episodes are selected.
    void goBack();
    // What an episode's file actions do from this page: add it to a playlist,
    // remove it from the library.
    FileActionCallbacks callbacksFor(const LibraryEpisode& episode, const QString& title);
    // "Move to another show…" for the episode; empty without the move.
    std::function<void()> moveToAnotherShow(const LibraryEpisode& episode);

    EpisodeListModel* episodeModel() const { return model_; }
    QListView* episodeList() const { return list_; }
    EpisodeRowDelegate* rowDelegate() const { return delegate_; }
    FileActionDispatcher* dispatcher() const { return dispatcher_; }
    // Opens the Duplicates page on the episode's file; nothing without the way there.
    void showInDuplicates(const LibraryEpisode& episode);
    bool canShowDuplicates() const { return bool(services_.openDuplicates); }
    PlaylistAdder* playlists() const { return playlists_; }
    LibraryEntryRemover* remover() const { return remover_; }
    ShowHeaderCard* headerCard() const { return header_; }
    ShowFolderLabel* folderLabel() const { return folders_; }
    QCheckBox* selectAllBox() const { return selectAll_; }

Q_SIGNALS:
    // Leave the show page; empty the selection first when asked.
    void leaveRequested(bool clearSelection);
    // The show left the library: the page closes.
    void closeRequested();
    // Selected episodes of the show left the library.
    void selectedEpisodesRemoved(int removed, int showEpisodeCount);
    void selectionClearRequested();
    void episodeSelectionToggled(const QString& path);
    void selectAllPressed();
    void seasonFoldToggled(int season);
    void collapseAllRequested();
    void expandAllRequested();
    // An option chosen in the drop-down with this label.
    void filterChosen(const QString& label, const QString& option);
    void episodeOpened(qint64 episodeId);
    // The "Keep the selection?" question is shown (for the page's tests).
    void keepSelectionAsked(RootQuestionDialog* question);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildTopBar(QHBoxLayout* bar);
    void refreshActions();
    void refreshFilters();
    void connectRows();
    std::optional<LibraryEpisode> episodeAt(const QModelIndex& index) const;
    void addSelectedToPlaylist();
    void removeSelected();
    void removeShow();
    void removeEpisode(const LibraryEpisode& episode);
    void fixShowMatch();
    void fixEpisodeMatch(const LibraryEpisode& episode);

    ShowPageServices services_;
    ShowPageContent content_;
    FileActionDispatcher* dispatcher_;
    PlaylistAdder* playlists_;
    LibraryEntryRemover* remover_;
    QLabel* title_;
    QLabel* nameClash_;
    ShowFolderLabel* folders_;
    QPushButton* nameButton_;
    QLabel* selectedChip_;
    QToolButton* addSelected_;
    QPushButton* removeSelected_;
    QToolButton* clearSelection_;
    QPushButton* removeShow_;
    QWidget* applyMetadata_ = nullptr;
    ShowHeaderCard* header_;
    QCheckBox* selectAll_;
    QPushButton* collapseAll_;
    QPushButton* expandAll_;
    QHBoxLayout* dropdowns_;
    QList<AppComboBox*> dropdownBoxes_;
    QLabel* countsLine_;
    EpisodeListModel* model_;
    EpisodeRowDelegate* delegate_;
    QListView* list_;
};

}  // namespace vlx
