#pragma once

#include "app/yard/library_diff/library_diff_change_text.h"

#include <QWidget>

#include <vector>

namespace vlx {

class ChangeGroupHeader;

// One collapsible section of the library diff ("Added", "Removed", ...):
// the change-group header with the title and the number of changes, and,
// once opened, one line per change. An empty section takes no space.
class LibraryDiffSection : public QWidget {
    Q_OBJECT
public:
    // At most this many changes are listed; the rest are counted in one line.
    static constexpr int kShownChanges = 20;

    LibraryDiffSection(const QString& title, std::vector<LibraryDiffEntry> changes, QWidget* parent = nullptr);

private:
    void showRows(bool expanded);
    void buildRows();

    std::vector<LibraryDiffEntry> changes_;
    QWidget* rows_ = nullptr;
};

}  // namespace vlx
