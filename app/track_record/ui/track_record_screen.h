#pragma once

#include "app/track_record/track_record_view.h"
#include "app/track_record/ui/track_record_screen_services.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vlx {

class AppComboBox;
class TrackRecordColumnHeader;
class TrackRecordList;

// "The Track Record": the recorded history of file and library changes, with
// its filters, search, sort, batch groups and selection, from which the user
// undoes, removes and exports entries and sets up automatic clearing. It
// stores nothing itself and rebuilds whenever the entries or the selection
// change.
class TrackRecordScreen : public QWidget {
    Q_OBJECT

public:
    explicit TrackRecordScreen(TrackRecordScreenServices services, TrackRecordScreenFilters initial = {},
                               QWidget* parent = nullptr);
    ~TrackRecordScreen() override;

Q_SIGNALS:
    // The header's Back button.
    void backRequested();
    // The screen has been drawn for the first time and is still shown: the
    // moment for the coach tips of "trackRecordOpened", which point at the
    // search box ("track-record.search") and the Undo button
    // ("track-record.revert").
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildToolbar();
    QWidget* buildListArea();
    QWidget* makeRow(int index);

    // Applies a change of a filter or the search: the selection empties and
    // the last clicked row is forgotten before the rebuild.
    void changeFilters(const std::function<void(TrackRecordFilters&)>& change);
    // Recomputes the visible entries and the rows from scratch.
    void rebuild();
    // Makes the row widgets again from the rows as they are.
    void remakeRows();
    // Shows the selection on the toolbar and the rows made so far.
    void showSelection();
    void takeFocus();

    void tapRow(int index, Qt::KeyboardModifiers modifiers);
    void toggleGroup(const QString& batchId);
    void openRowMenu(int index, const QPoint& globalPosition);
    void selectAllVisible();
    void openShortcutReference();

    TrackRecordScreenServices services_;
    TrackRecordFilters filters_;
    QSet<QString> expanded_;
    std::optional<int> lastClicked_;
    std::vector<TrackRecordEntry> visible_;
    std::vector<TrackRecordListRow> rows_;
    bool shownOnce_ = false;

    AppComboBox* status_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAction* searchIcon_ = nullptr;
    QAction* clearSearch_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* selectedCount_ = nullptr;
    QLabel* showing_ = nullptr;
    QWidget* focusRegion_ = nullptr;
    TrackRecordColumnHeader* columns_ = nullptr;
    QStackedWidget* body_ = nullptr;
    TrackRecordList* list_ = nullptr;
    QLabel* emptyText_ = nullptr;
};

}  // namespace vlx
