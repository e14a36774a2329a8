#pragma once

#include "app/browse/video_picker/library_picker.h"
#include "app/browse/video_picker/picker_folder_names.h"
#include "app/core/guarded_continuation.h"
#include "app/db/streams/library_providers.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace vlx {

class LinkButton;
class PickerRowDelegate;
class PickerRowsModel;

// What the picker reads: the library's live episode, film and home media lists, and the
// threads on which show folders are looked up on disk.
struct LibraryVideoPickerServices {
    LibraryStreamContext streams;
    BackgroundRunner folderLookupRunner;
};

// The "Source video" section of the subtitle generation dialog: a search box,
// the note on unreadable files, the "<n> selected" line with its actions and
// the grouped list of the library's readable videos. Its state belongs to the
// dialog (which reads `selectedPickerItems` when the user starts); every
// change of it is announced with `stateChanged` so the dialog can redraw.
class LibraryVideoPicker : public QWidget {
    Q_OBJECT
public:
    LibraryVideoPicker(LibraryPickerState& state, LibraryVideoPickerServices services, QWidget* parent = nullptr);
    ~LibraryVideoPicker() override;

    // The list is built again from the state (the dialog changed a filter of it).
    void rebuild();

    QLineEdit* searchBox() const { return search_; }
    QLabel* unreadableNote() const { return unreadable_; }
    QLabel* selectedCount() const { return selectedCount_; }
    LinkButton* collapseButton() const { return collapse_; }
    LinkButton* selectAllShownButton() const { return selectAllShown_; }
    LinkButton* clearButton() const { return clear_; }
    QListView* listView() const { return list_; }
    PickerRowsModel* rowsModel() const { return model_; }
    QLabel* emptyLabel() const { return empty_; }
    // The items shown now, in list order before grouping.
    const std::vector<LibraryPickerItem>& shownItems() const { return items_; }

Q_SIGNALS:
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void refreshSelection();
    void refreshControls();
    void clickRow(int row);
    void clickLink(int row);
    void toggleCollapseAll();
    void selectAllShown();
    void clearSelection();
    void fitListHeight();

    LibraryPickerState& state_;
    LibraryVideoPickerServices services_;
    std::vector<LibraryEpisode> episodes_;
    std::vector<LibraryMovie> movies_;
    std::vector<LibraryMediaItem> homeMedia_;
    std::vector<LibraryPickerItem> items_;
    std::unique_ptr<PickerFolderNameLookup> folderNames_;

    QLineEdit* search_ = nullptr;
    QLabel* unreadable_ = nullptr;
    QLabel* selectedCount_ = nullptr;
    LinkButton* collapse_ = nullptr;
    LinkButton* selectAllShown_ = nullptr;
    LinkButton* clear_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* empty_ = nullptr;
    PickerRowsModel* model_ = nullptr;
    PickerRowDelegate* delegate_ = nullptr;
};

}  // namespace vlx
