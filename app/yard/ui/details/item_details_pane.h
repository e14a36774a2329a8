#pragma once

#include "app/core/json_fields.h"
#include "app/yard/details/item_details_rules.h"
#include "app/yard/enrichment/enrichment_parts.h"
#include "app/yard/manual_match.h"
#include "app/yard/ui/yard_screen_services.h"
#include "app/yard/views/related_sibling_groups.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vlx {

// The screen's actions the details pane hands its buttons to.
struct ItemDetailsActions {
    std::function<void(qint64)> preview;
    std::function<void(qint64)> compareWithClash;
    std::function<void(qint64)> showRelatedFiles;
    std::function<void()> removeSelected;
    std::function<void()> removeShownItem;  // the one item shown, asked about in the singular
    std::function<void()> renameSelected;
    std::function<void()> customRename;
    std::function<void(qint64)> openFolder;
    // The comparison of a "Version Conflict" item's file with the file at its destination.
    std::function<QWidget*(const MediaItem& item, QWidget* parent)> versionConflictPanel;
};

// The right-hand side of the Switching Yard: the one selected item under
// "File details" with its commands and the Match, Details, Tracks and Rename
// tabs, or what can be done with several selected items. It shows and
// forwards; the rules are in app/yard/details/.
class ItemDetailsPane : public QWidget {
    Q_OBJECT
public:
    ItemDetailsPane(const YardScreenServices& services, ItemDetailsActions actions, QWidget* parent = nullptr);

    // The ticked ids that are shown; a change of their number starts the pane afresh.
    void setSelection(const QList<qint64>& ids);
    // Opens the tab named `tab` ("match", "details", "tracks", "rename") of
    // the item `id`: at once while it is shown, else when it is next shown.
    void requestTab(qint64 id, const QString& tab);
    // Shows what the content analysis of the item found on its Match tab,
    // until the user accepts, rejects or dismisses it.
    void showContentAnalysis(qint64 id, const ContentAnalysisResult& result);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeSingleView();
    QWidget* makeMultiView();
    void rebuild();
    void showSingle(const MediaItem& item);
    void showMulti();
    void updateHeader(const MediaItem& item);
    void selectTab(DetailsTab tab);
    void showCurrentTab();
    QWidget* makeTab(DetailsTab tab);
    void showSessionBoxes(QWidget* content);
    void dropTabs();

    std::optional<MediaItem> shownItem() const;
    // The Rename tab's item named again from its file, after a local naming
    // option changed; then every other item without a typed name.
    QFuture<std::optional<QString>> fileBasedNameInBackground(const MediaItem& item);
    void rederiveFileBasedNamesInBackground();
    void rescan(const QList<qint64>& ids);
    void markSelectionReady();
    void saveVersionTag(const std::optional<QString>& tag);
    void chooseCandidate(const Json& candidate);
    void applyMatch(qint64 id, const Json& candidate, const StoredYardItemType& type, std::optional<int> season,
                    std::optional<int> episode, const QList<qint64>& related);
    void applyEpisode(const Json& candidate, int season, int episode, bool offerRelated);
    void chooseType(YardItemType type);
    void acceptContentAnalysis(qint64 id);
    void closeContentAnalysis(qint64 id);
    void analyzeContent();
    void findEpisode();
    void applyShowToRelated();
    ManualMatchParts manualMatchParts();
    // The series search that lets the related-files dialog offer the
    // versions of one show as one group; none while look-ups are off.
    SeriesSearch relatedSeriesSearch() const;
    void reportManualMatch(ManualMatchOutcome outcome, const QString& failureTitle);
    void showFailure(const QString& title, const QString& error);

    YardScreenServices services_;
    ItemDetailsActions actions_;
    QList<qint64> selection_;
    ItemDetailsSession session_;
    std::optional<MediaItem> item_;                         // the item as the tabs were built from it
    std::optional<std::pair<qint64, DetailsTab>> request_;  // a tab asked for, until its item is shown
    bool applyingToRelated_ = false;
    bool shownBefore_ = false;
    std::shared_ptr<ManualMatchClaims> claims_ = std::make_shared<ManualMatchClaims>();
    std::map<qint64, ContentAnalysisResult> analyses_;  // by item id
    std::optional<qint64> analyzingId_;                 // the item whose content is being analysed
    QThreadPool pool_;                                  // the grouping of related files, which blocks

    QStackedWidget* pages_;
    QLabel* emptyText_;
    QLabel* notFoundText_;
    QWidget* single_;
    QPushButton* compare_;
    QToolButton* more_;
    QAction* webPage_;
    QAction* analyze_;
    QAction* findEpisode_;
    QButtonGroup* tabButtons_;
    QStackedWidget* tabStack_;
    QMap<DetailsTab, QWidget*> tabs_;
    QWidget* multi_;
    QLabel* multiTitle_;
    QPushButton* markReady_;
    QPushButton* removeSelected_;
    QPushButton* customRenameSelected_;
};

}  // namespace vlx
