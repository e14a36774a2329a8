#include "app/rename/ui/duplicates/duplicate_comparisons.h"

#include "app/rename/ui/yard/actions/yard_compare_dialogs.h"
#include "app/rename/yard/views/version_comparison.h"

namespace vlx {

DuplicateComparisons::DuplicateComparisons(LibraryDatabase& database, QObject* parent)
    : QObject(parent), database_(database) {}

void DuplicateComparisons::open(const QString& pathA, const QString& pathB, QWidget* parent) {
    auto* dialog =
        new YardVersionsDialog(pathA, pathB, versionProbeOf(probe_), libraryFactsOf(database_), &pool_, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vlx
