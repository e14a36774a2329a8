#pragma once

#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/ui/library_questions.h"
#include "app/ui_kit/offered_action.h"

#include <QWidget>

#include <functional>
#include <map>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class ElidedLabel;
class ProgressRing;
class SettingsStore;

// One root on the Library settings page: the badge of its kind, its full
// path, when it was last scanned, and its delete button ("Removing…" while
// its removal runs; shown unavailable without `remove`).
class LibraryPageRootCard : public QWidget {
    Q_OBJECT
public:
    LibraryPageRootCard(const LibraryRoot& root, std::function<void()> remove, QWidget* parent = nullptr);

    const LibraryRoot& root() const { return root_; }
    // The same root as stored now (its last scan may have changed).
    void setRoot(const LibraryRoot& root);
    void refresh(const LibraryRootsState& state);

    QLabel* kindBadge() const { return badge_; }
    ElidedLabel* pathLabel() const { return path_; }
    QLabel* lastScanLabel() const { return lastScan_; }
    QToolButton* removeButton() const { return remove_; }
    QWidget* removingMark() const { return removing_; }

private:
    LibraryRoot root_;
    QLabel* badge_;
    ElidedLabel* path_;
    QLabel* lastScan_;
    QToolButton* remove_;
    QWidget* removing_;
    OfferedAction removal_;
};

// The "Library" category of the settings: the library roots with their add
// and remove controls (kinds and scans are managed on the Corvanta settings
// page, which its texts point to), and the library view preference.
class LibrarySettingsPage : public QWidget {
    Q_OBJECT
public:
    LibrarySettingsPage(LibraryRootsServices services, LibraryRootQuestions questions, SettingsStore& settings,
                        QWidget* parent = nullptr);

    LibraryRootsState& state() const { return *state_; }
    QPushButton* addButton() const { return add_; }
    ProgressRing* loadingRing() const { return loading_; }
    QLabel* loadErrorLabel() const { return loadError_; }
    QWidget* emptyPanel() const { return empty_; }
    QList<LibraryPageRootCard*> cards() const;
    LibraryPageRootCard* cardFor(qint64 rootId) const;
    QCheckBox* foldedSeasonsSwitch() const { return folded_; }

    // A section of another area (the audio-quality settings), below those
    // already there.
    void addSection(QWidget* section);
    // The "Watchfolders" section, whose "Manage watchfolders" calls `manage`
    // with this page.
    void addWatchfoldersSection(std::function<void(QWidget* page)> manage);

private:
    QWidget* rootsSection();
    QWidget* libraryViewSection();
    void refresh();
    void showRoots();

    LibraryRootQuestions questions_;
    SettingsStore& settings_;
    LibraryRootsState* state_;
    QPushButton* add_ = nullptr;
    ProgressRing* loading_ = nullptr;
    QLabel* loadError_ = nullptr;
    QWidget* empty_ = nullptr;
    QVBoxLayout* cardsColumn_ = nullptr;
    QCheckBox* folded_ = nullptr;
    QLabel* foldedState_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    std::vector<LibraryRoot> shown_;
    std::map<qint64, LibraryPageRootCard*> cards_;
};

}  // namespace vlx
