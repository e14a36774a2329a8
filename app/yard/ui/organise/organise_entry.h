#pragma once

#include "app/yard/organise/organise_plan.h"
#include "app/yard/organise/organise_selection.h"
#include "app/yard/ui/organise/organise_dialog.h"

#include <QList>

#include <functional>

#include <memory>

class QWidget;

namespace vlx {

class LibraryDatabase;
class OrganiseChoicesStore;
class ProcessingCenter;

struct OrganiseEntryServices {
    std::shared_ptr<LibraryDatabase> database;
    OrganiseChoicesStore& choices;
    // The system folder picker when left empty.
    OrganiseFolderPicker pickFolder;
    // The media servers' rescan the run waits for once files moved; none when empty.
    std::function<void()> afterMoves = {};
    // Where the run shows as a job while it moves files; none when empty.
    ProcessingCenter* processing = nullptr;
};

// Moves the plan's files in the background as a Processing Center job,
// after the notice "Moving <n files>"; when the run ends and `screen` is
// still shown, a notice says what it did ("Moved …", "… could not be moved",
// or "Organize stopped"). Nothing starts when `screen` is no longer shown.
void startOrganiseJob(QWidget* screen, const OrganiseEntryServices& services, const OrganisePlan& plan);

// Opens the Organise dialog over `context` for library files of one kind:
// reads the library folders and the chosen names off the UI thread, then
// shows the dialog once its first plan is ready or 300 ms have passed. A
// notice says why when no library folder takes the files or the chosen names
// cannot be read. Nothing opens when `context` is no longer shown by then.
// "Move" closes the dialog and starts the run (`startOrganiseJob`).
void organiseItems(QWidget* context, const OrganiseEntryServices& services,
                   const QList<OrganiseSelectionItem>& selection);

}  // namespace vlx
