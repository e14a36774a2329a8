#pragma once

#include "app/catalog/roots/root_screen_texts.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/ui_kit/offered_action.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace vlx {

class AppComboBox;
class ElidedLabel;
class LibraryRootsState;
class ProgressRing;

// One root in the Corvanta settings page's roots section: its kind's icon,
// folder name and path, the kind drop-down, the date of its last scan, its
// scan status, and the rescan and remove controls (rings while it scans or
// is being removed). It shows what the state says and hands the user's
// choices to its owner.
class LibraryRootRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& kind)> kindChosen;
        std::function<void()> rescan;
        // Left empty while nobody can confirm a removal: the control is
        // shown unavailable.
        std::function<void()> remove;
    };

    LibraryRootRow(const LibraryRoot& root, Actions actions, QWidget* parent = nullptr);

    const LibraryRoot& root() const { return root_; }
    // The same root as stored now (its last scan may have changed).
    void setRoot(const LibraryRoot& root);
    // Shows the root's marks, scan and summary as they are now.
    void refresh(const LibraryRootsState& state);

    AppComboBox* kindChoice() const { return kind_; }
    ElidedLabel* nameLabel() const { return name_; }
    QLabel* lastScanLabel() const { return lastScan_; }
    ElidedLabel* statusLabel() const { return status_; }
    QToolButton* rescanButton() const { return rescan_; }
    ProgressRing* scanningRing() const { return scanning_; }
    QToolButton* removeButton() const { return remove_; }
    QWidget* removingMark() const { return removing_; }

private:
    void restyle();

    LibraryRoot root_;
    RootStatusCell::Tone statusTone_ = RootStatusCell::Tone::normal;
    QLabel* icon_;
    ElidedLabel* name_;
    ElidedLabel* path_;
    AppComboBox* kind_;
    QLabel* lastScan_;
    ElidedLabel* status_;
    QToolButton* rescan_;
    ProgressRing* scanning_;
    QToolButton* remove_;
    QWidget* removing_;
    OfferedAction removal_;
};

// Whether two lists show the same roots the same way: the same ids, paths
// and kinds in the same order (a view then only updates its rows).
bool sameRootRows(const std::vector<LibraryRoot>& a, const std::vector<LibraryRoot>& b);

// The icon name of a root's kind ("tv", "movie", "camera" for Home, "media").
QString rootKindIconName(RootKind kind);
// A small ring with "Removing…", shown while a root is being removed.
QWidget* makeRemovingMark(QWidget* parent = nullptr);

}  // namespace vlx
