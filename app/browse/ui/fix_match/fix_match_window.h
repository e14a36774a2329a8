#pragma once

#include "app/browse/fix_match/fix_dialog_actions.h"
#include "app/browse/ui/fix_match/fix_match_dialog.h"
#include "app/core/guarded_continuation.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace vlx {

class AppComboBox;
class CandidateList;
class NoticeBar;
class ProgressRing;
class SegmentedChoice;
class WhatVlxHasPanel;

// The Fix match dialog. Its state lives as long as it is open; every change
// of state redraws the controls from it (refresh). Searches and actions run
// off the UI thread; an answer that arrives after the dialog closed, or a
// search answer that a newer search has overtaken, is dropped.
class FixMatchWindow : public QDialog {
    Q_OBJECT
public:
    FixMatchWindow(const FixMatchServices& services, FixMatchInputs inputs, QWidget* parent);
    ~FixMatchWindow() override;

    // The result the dialog closed with; none after Cancel or Stop.
    const std::optional<FixResult>& result() const { return result_; }

    // Runs the search with the boxes' text (Enter in a box, "Search").
    void runFixSearch();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Action = std::function<FixActionResult(const FixActionServices&)>;
    // The pages of the result area, in their order.
    enum ResultPage { offlinePage, searchingPage, messagePage, listPage };

    QWidget* buildSearchPane();
    QWidget* buildEpisodePane();
    QWidget* buildNotAShowPane();
    QWidget* buildButtons();
    void chooseSide(int side);
    void runFixAction(Action action);
    void closeWith(std::optional<FixResult> result);
    void loadLibraryShows();
    // The two show pickers, made again whenever the library's shows are read.
    void rebuildShowPickers();
    bool onlineMode() const;
    void refresh();
    void refreshSearchPane();
    void refreshEpisodePane();
    void refreshNotAShowPane();

    FixMatchServices services_;
    FixMatchInputs inputs_;

    // State.
    std::vector<MatchCandidate> results_;
    std::optional<int> selectedIndex_;
    bool searching_ = false;
    bool searched_ = false;
    // The last search had no metadata service to ask.
    bool withoutService_ = false;
    bool busy_ = false;
    std::optional<QString> errorText_;
    // The hosted service's refusal of the last search, while it is shown.
    QPointer<NoticeBar> serviceNotice_;
    int segment_ = 0;
    SegmentedChoice* sides_ = nullptr;  // not for an episode
    NotAShowOption notAShowOption_ = NotAShowOption::otherShow;
    std::optional<QString> otherShowName_;
    bool homeVideosAsTv_ = true;
    std::optional<QString> pickedShow_;
    std::optional<int> pickedSeason_;
    std::optional<int> pickedEpisode_;
    std::map<QString, LibraryEpisode> showsByName_;
    // Each search takes the next number; only the newest one's answer counts.
    quint64 searchGeneration_ = 0;
    bool searchedAtOpening_ = false;
    std::optional<FixResult> result_;

    // Controls.
    WhatVlxHasPanel* panel_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* searchPane_ = nullptr;
    QWidget* episodePane_ = nullptr;
    QWidget* notAShowPane_ = nullptr;
    QLabel* error_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* yearField_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QStackedWidget* resultArea_ = nullptr;
    QLabel* resultMessage_ = nullptr;
    ProgressRing* searchRing_ = nullptr;
    CandidateList* candidates_ = nullptr;
    QPushButton* useResult_ = nullptr;
    ProgressRing* useResultRing_ = nullptr;  // the button's label while a fix runs
    QLabel* pickHint_ = nullptr;
    AppComboBox* showPicker_ = nullptr;
    QSpinBox* seasonBox_ = nullptr;
    QSpinBox* episodeBox_ = nullptr;
    QPushButton* useEpisode_ = nullptr;
    QLabel* episodeHint_ = nullptr;
    std::vector<std::pair<NotAShowOption, QRadioButton*>> notAShowEntries_;
    AppComboBox* otherShowPicker_ = nullptr;
    QLabel* noOtherShows_ = nullptr;
    QPushButton* notAShowButton_ = nullptr;
    QLabel* notAShowNote_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* matchIsRight_ = nullptr;
    // Last: it goes first, so nothing is delivered to a dialog half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
