#pragma once

#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/ui/library_questions.h"

#include <QWidget>

#include <map>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace vlx {

class LibraryRootRow;
class ProgressRing;

// "Library roots" of the Corvanta settings page: every root with its kind,
// last scan and live scan progress or the outcome of its last scan, and the
// controls to add a root, scan one or all, change a root's kind and remove a
// root. It follows the roots as the database publishes them and the scans
// wherever they run.
class LibraryRootsSection : public QWidget {
    Q_OBJECT
public:
    LibraryRootsSection(LibraryRootsServices services, LibraryRootQuestions questions, QWidget* parent = nullptr);

    LibraryRootsState& state() const { return *state_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* scanAllButton() const { return scanAll_; }
    QLabel* countLabel() const { return count_; }
    QWidget* emptyPanel() const { return empty_; }
    // The rows in list order.
    QList<LibraryRootRow*> rows() const;
    LibraryRootRow* rowFor(qint64 rootId) const;
    // Puts "Scan all", in its place, inside the widget `wrap` makes of it (the
    // shell's coach-tip anchor, which lives above this area).
    void wrapScanAll(const std::function<QWidget*(QWidget* button)>& wrap);

private:
    void refresh();
    void showRoots();

    LibraryRootQuestions questions_;
    LibraryRootsState* state_;
    QPushButton* add_;
    QPushButton* scanAll_;
    QWidget* scanAllPlace_;  // the button, or what wraps it in the row
    ProgressRing* scanAllRing_;
    QLabel* count_;
    QWidget* empty_;
    QHBoxLayout* controls_;
    QVBoxLayout* rowsColumn_;
    std::vector<LibraryRoot> shown_;
    std::map<qint64, LibraryRootRow*> rows_;
};

}  // namespace vlx
