#pragma once

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/naming/profiles/profile_exchange.h"
#include "app/naming/profiles/rename_profiles_stream.h"
#include "app/naming/ui/profiles/rename_profile_questions.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vlx {

struct RenameProfilesServices {
    std::shared_ptr<LibraryDatabase> database;
    const Clock& clock;
    // Reads and writes the files the user picks off the UI thread.
    BackgroundRunner runInBackground;
    RenameProfileQuestions questions;
    // Empty until the editor is wired: imports are then stored for review
    // later, and the editing flows do nothing.
    RenameProfileEditorOpener openEditor;
    // Whether creating the controller stores the missing ready-made profiles.
    // The application already does so at every start, on the same database
    // worker and ahead of any read, so its controller leaves it.
    bool seedsReadyMadeProfiles = true;
};

// The rename profiles as the screens change them: the operations behind the
// Rules & Profiles page and the profile picker. Creating it stores the
// ready-made profiles that are missing, without waiting. Database work runs
// on the database worker and file work on the background runner; every
// result comes back on the UI thread, and a flow's notices and dialogs appear
// only while the screen that started it (`page`) is still there.
class RenameProfilesController : public QObject {
    Q_OBJECT
public:
    explicit RenameProfilesController(RenameProfilesServices services, QObject* parent = nullptr);
    ~RenameProfilesController() override;

    const std::shared_ptr<LibraryDatabase>& database() const { return services_.database; }

    // The profile list stream, owned by `owner`.
    RenameProfilesWatch* watchProfiles(QObject* owner, std::function<void(const DbResult<RenameProfileRows>&)> sink);

    // Stores a profile (an update when it has an id, else a new row) with its
    // times stamped; yields its id.
    QFuture<DbResult<qint64>> saveProfile(RenameProfile profile);
    // Deletes the row unless it is built-in; yields the rows deleted.
    QFuture<DbResult<int>> deleteProfile(qint64 id);
    // The export document of one profile; none when no row has the id.
    QFuture<DbResult<std::optional<QString>>> exportDocument(qint64 id);

    // Asks "Delete profile?" and, on "Delete", deletes the profile unless it
    // is built-in; notices "Profile deleted" and then calls `deleted`.
    void deleteRenameProfileConfirmed(QWidget* page, qint64 id, const QString& name, ProfileDeletePlace place,
                                      std::function<void()> deleted = {});
    // Saves one profile's document where the user picks in a save dialog.
    void exportRenameProfileFile(QWidget* page, qint64 id);
    // Saves the document of every user profile where the user picks.
    void exportUserRenameProfilesFile(QWidget* page);
    // Imports the profiles of a JSON file the user picks, then opens each
    // stored one in the editor for review.
    void importRenameProfilesFromFile(QWidget* page);

    // The export dialog over one profile's document: copies it to the
    // clipboard, or saves it where the user picks in a save dialog that
    // suggests the dialog's cleaned file name.
    void exportRenameProfileFlow(QWidget* page, qint64 id);
    // The import dialog: imports the pasted document, opens each stored
    // profile in the editor for review, then hands the result to `report`
    // (not called when the dialog is cancelled or left empty).
    void importRenameProfileFlow(QWidget* page, std::function<void(const DbResult<ProfileImportResult>&)> report);
    // Opens the editor on `profile` (nothing: a new one) and stores the
    // saved result; `saved` gets its id.
    void editRenameProfile(QWidget* page, const std::optional<RenameProfile>& profile,
                           std::function<void(qint64 id)> saved);
    // Opens the editor on an unsaved copy named "<name> (copy)"; a saved
    // result is a new profile.
    void duplicateRenameProfile(QWidget* page, const RenameProfile& profile, std::function<void(qint64 id)> saved);

private:
    void importText(QWidget* page, const QString& text,
                    std::function<void(const DbResult<ProfileImportResult>&)> report);
    void reviewImported(QWidget* page, const std::vector<RenameProfile>& stored);
    void writeExport(QWidget* page, const QString& path, const QString& document,
                     std::function<void(QWidget* page, const QString& path)> written);

    RenameProfilesServices services_;
    BackgroundCalls files_;
};

}  // namespace vlx
