#pragma once

#include "app/views/dashboard/dashboard_figures.h"
#include "app/views/dashboard/export/library_list_export.h"
#include "app/views/ui/dashboard/export/save_file_chooser.h"

#include <QDialog>

#include <memory>

class QComboBox;

namespace vlx {

class Clock;

// "Export library": the format to write the library list in. The format
// starts as CSV on every opening.
class ExportLibraryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportLibraryDialog(QWidget* parent = nullptr);

    // The format the drop-down shows.
    LibraryListFormat format() const;
    QComboBox* formatBox() const { return formatBox_; }

private:
    QComboBox* formatBox_ = nullptr;
};

// Opens "Export library" over `view` for the given lists (taken as they are
// now) and returns at once. On "Export" it asks where to save through
// `chooser`, suggesting "vlx-library-list-<today>.<csv|json>" in the
// documents folder, writes the file off the UI thread and shows a success or
// error notice while `view` is still shown. A cancelled choice does nothing.
void showExportLibraryDialog(QWidget* view, std::shared_ptr<LibraryDatabase> database, EpisodeRows episodes,
                             FilmRows films, const Clock& clock, SaveFileChooser chooser = platformSaveFileChooser());

}  // namespace vlx
