/*
 * Runs the rename profile flows for a page: it asks through services_.questions, sends database
 * work to services_.database and file work to files_, and comes back to the controller's thread to
 * report. The page can close while a job or a dialog is running, so continuations hold it in a
 * QPointer and test it before touching it. The three exports that produce a file all end in
 * writeExport, and both kinds of import go through importText. The clock is read before a job is
 * submitted and the time is passed along by value.
 */
#include "app/naming/ui/profiles/rename_profiles_controller.h"

#include "app/core/file_io.h"
#include "app/core/guarded_continuation.h"
#include "app/file_changes/path_parts.h"
#include "app/naming/profiles/profile_file_names.h"
#include "app/naming/profiles/profile_import_notice.h"
#include "app/naming/profiles/ready_made_rename_profiles.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/ui/profiles/profile_dialogs.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace vlx {
namespace {

// Without `text` the notice is only a title and longContent stays false. The page is used
// directly, so a caller coming back from a job must have checked its guard first.
void notify(QWidget* page, const QString& title, NoticeSeverity severity, const std::optional<QString>& text = {}) {
    NoticeSpec spec;
    spec.title = title;
    spec.severity = severity;
    if (text) spec.content = plainLabel(*text);
    spec.longContent = text.has_value();
    spec.closable = true;
    NoticeHost::of(page)->show(spec);
}

void showErrorNotice(QWidget* page, const QString& title, const std::optional<QString>& error,
                     const std::optional<QString>& next = std::nullopt) {
    TextNoticeOptions options;
    options.error = error;
    options.next = next;
    showTextNotice(page, title, options);
}

// What reading an import file gave: its text, or why it was not read.
struct ImportFileRead {
    // readImportFile sets exactly one of these three. The reader relies on that: once tooLarge and
    // failure are ruled out, it dereferences text without a further test.
    std::optional<QString> text;
    std::optional<QString> tooLarge;
    std::optional<QString> failure;
};

// Runs as a background job, so it touches no widget and hands its findings back as plain values.
ImportFileRead readImportFile(const QString& path) {
    const QFileInfo info(path);
    // Tested before reading so that a huge file is never loaded. The limit counts bytes and is
    // inclusive: a file of exactly kMaxProfileImportLength bytes is read. A missing file passes
    // this test and gets its message from readWholeFile.
    if (info.exists() && info.size() > kMaxProfileImportLength)
        return {std::nullopt, QStringLiteral("This file is too large to be a rename profile export."), std::nullopt};
    auto bytes = readWholeFile(path);
    if (!bytes) return {std::nullopt, std::nullopt, bytes.error()};
    // Checked again on the bytes read, in case the file grew meanwhile.
    if (bytes->size() > kMaxProfileImportLength)
        return {std::nullopt, QStringLiteral("This file is too large to be a rename profile export."), std::nullopt};
    // fromUtf8 does not fail on invalid bytes but puts replacement characters in their place, so a
    // file in another encoding still reaches the import as text.
    return {QString::fromUtf8(*bytes), std::nullopt, std::nullopt};
}

// Refused and Failed share the error notice, where the notice's text becomes the `next` part.
// There is no default branch, so a newly added severity would show nothing until it gets a case
// here.
void showImportOutcome(QWidget* page, const ProfileImportNotice& notice) {
    switch (notice.severity) {
        case ProfileImportNotice::Severity::Refused:
        case ProfileImportNotice::Severity::Failed:
            showErrorNotice(page, notice.title, notice.error, notice.text);
            return;
        case ProfileImportNotice::Severity::Success:
            notify(page, notice.title, NoticeSeverity::Success, notice.text);
            return;
        case ProfileImportNotice::Severity::Warning:
            notify(page, notice.title, NoticeSeverity::Warning, notice.text);
            return;
    }
}

}  // namespace

// files_ reads runInBackground from the member, not from the parameter, which has been moved from
// by then. This needs services_ to be declared before files_ in the class, because members are
// initialised in declaration order.
RenameProfilesController::RenameProfilesController(RenameProfilesServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), files_(this, services_.runInBackground) {
    if (!services_.seedsReadyMadeProfiles) return;
    const QDateTime now = services_.clock.now();
    // Not waited for: the list stream shows the stored profiles when they land.
    (void)services_.database->submit([now](DbSession& session) {
        auto seeded = seedReadyMadeRenameProfiles(session, now);
        // There is no page to report to at this point, so a failure only goes to the log.
        if (!seeded)
            qWarning().noquote() << QStringLiteral("RenameProfilesController: seeding failed: ") +
                                        seeded.error().message;
        return seeded;
    });
}

RenameProfilesController::~RenameProfilesController() = default;

RenameProfilesWatch* RenameProfilesController::watchProfiles(
    QObject* owner, std::function<void(const DbResult<RenameProfileRows>&)> sink) {
    return renameProfilesStream(owner, services_.database, std::move(sink));
}

// Returns at once with a future. The job owns its copy of the profile, so the caller's may go away
// before the job runs.
QFuture<DbResult<qint64>> RenameProfilesController::saveProfile(RenameProfile profile) {
    const QDateTime now = services_.clock.now();
    return services_.database->submit(
        [profile = std::move(profile), now](DbSession& session) { return storeRenameProfile(session, profile, now); });
}

QFuture<DbResult<int>> RenameProfilesController::deleteProfile(qint64 id) {
    return services_.database->submit([id](DbSession& session) { return deleteRenameProfile(session, id); });
}

QFuture<DbResult<std::optional<QString>>> RenameProfilesController::exportDocument(qint64 id) {
    const QDateTime now = services_.clock.now();
    return services_.database->submit(
        [id, now](DbSession& session) { return exportRenameProfileJson(session, id, now); });
}

// `deleted` may be empty. It runs only after the delete succeeded and while the page is still
// shown, so a caller can refresh its own view in it but cannot count on it as a signal that the
// flow has ended.
void RenameProfilesController::deleteRenameProfileConfirmed(QWidget* page, qint64 id, const QString& name,
                                                            ProfileDeletePlace place, std::function<void()> deleted) {
    if (!services_.questions.confirmDelete(page, name, place)) return;
    QPointer<QWidget> shown(page);
    continueOnThreadOf(this, deleteProfile(id), [shown, deleted = std::move(deleted)](const DbResult<int>& done) {
        if (!pageStillShown(shown)) return;
        if (!done) {
            showErrorNotice(shown, QStringLiteral("The profile was not deleted"), done.error().message);
            return;
        }
        notify(shown, QStringLiteral("Profile deleted"), NoticeSeverity::Success);
        if (deleted) deleted();
    });
}

// Works in three steps: a database job reads the profile, the controller's thread builds the
// document and asks for the path, and writeExport does the writing.
void RenameProfilesController::exportRenameProfileFile(QWidget* page, qint64 id) {
    QPointer<QWidget> shown(page);
    const QDateTime now = services_.clock.now();
    auto read = services_.database->submit([id, now](DbSession& session) -> DbResult<std::optional<RenameProfile>> {
        return renameProfileById(session, id);
    });
    continueOnThreadOf(this, read, [this, shown, now](const DbResult<std::optional<RenameProfile>>& profile) {
        if (!pageStillShown(shown)) return;
        if (!profile) {
            notify(shown, QStringLiteral("Export failed: ") + profile.error().message, NoticeSeverity::Error);
            return;
        }
        // The read can succeed and still find nothing, for example when the profile was deleted
        // after the page was drawn. The outer test covers a failed read, this one an absent
        // profile.
        if (!*profile) return;
        const QString document = renameProfilesExport({**profile}, now);
        const auto path = services_.questions.saveFile(shown, QStringLiteral("Export profile"),
                                                       suggestedProfileFileName((*profile)->name));
        // The save dialog ran its own event loop, so the page is checked a second time before it
        // is used.
        if (!path || !pageStillShown(shown)) return;
        writeExport(shown, *path, document, [](QWidget* done, const QString& written) {
            notify(done, QStringLiteral("Profile exported to ") + fileNameOf(written), NoticeSeverity::Success);
        });
    });
}

void RenameProfilesController::exportUserRenameProfilesFile(QWidget* page) {
    QPointer<QWidget> shown(page);
    // The same moment goes into the document and into the suggested file name, so the two agree
    // even when the user takes a long time to choose a path.
    const QDateTime now = services_.clock.now();
    auto read = services_.database->submit([now](DbSession& session) { return exportUserProfilesJson(session, now); });
    continueOnThreadOf(this, read, [this, shown, now](const DbResult<std::optional<QString>>& document) {
        if (!pageStillShown(shown)) return;
        if (!document) {
            notify(shown, QStringLiteral("Export failed: ") + document.error().message, NoticeSeverity::Error);
            return;
        }
        // An empty optional is not a failure: it means there was nothing to export, so it gets a
        // warning and no save dialog opens.
        if (!*document) {
            notify(shown, QStringLiteral("No user profiles to export"), NoticeSeverity::Warning);
            return;
        }
        const auto path =
            services_.questions.saveFile(shown, QStringLiteral("Export all user profiles"), userProfilesFileName(now));
        if (!path || !pageStillShown(shown)) return;
        writeExport(shown, *path, **document, [](QWidget* done, const QString& written) {
            notify(done, QStringLiteral("Exported to ") + fileNameOf(written), NoticeSeverity::Success);
        });
    });
}

// `written` runs only after a successful write and while the page is still shown, which lets each
// export word its own success notice; the failure notice is shared. Closing the page in the
// meantime drops the notice, but nothing here stops the write.
void RenameProfilesController::writeExport(QWidget* page, const QString& path, const QString& document,
                                           std::function<void(QWidget* page, const QString& path)> written) {
    QPointer<QWidget> shown(page);
    using Written = Result<void>;
    // The text is turned into bytes here, before the job starts, so the job holds its own data and
    // does not depend on `document`.
    files_.run<Written>([path, bytes = document.toUtf8()](std::stop_token) { return writeFileAtomically(path, bytes); },
                        [shown, path, written = std::move(written)](const Written& outcome) {
                            if (!pageStillShown(shown)) return;
                            if (!outcome) {
                                notify(shown, QStringLiteral("Export failed: ") + outcome.error(),
                                       NoticeSeverity::Error);
                                return;
                            }
                            written(shown, path);
                        });
}

// Takes two jobs in a row, reading the file and then storing its profiles, and checks the page
// after each. Both kinds of read problem end the flow before the database is involved.
void RenameProfilesController::importRenameProfilesFromFile(QWidget* page) {
    const auto path = services_.questions.openFile(page, QStringLiteral("Import profiles"));
    if (!path) return;
    QPointer<QWidget> shown(page);
    files_.run<ImportFileRead>(
        [path = *path](std::stop_token) { return readImportFile(path); },
        [this, shown](const ImportFileRead& read) {
            if (!pageStillShown(shown)) return;
            if (read.tooLarge) {
                showImportOutcome(shown, {ProfileImportNotice::Severity::Refused,
                                          QStringLiteral("Nothing was imported"), read.tooLarge, std::nullopt});
                return;
            }
            if (read.failure) {
                showImportOutcome(shown, importFailureNotice(*read.failure));
                return;
            }
            importText(shown, *read.text, [this, shown](const DbResult<ProfileImportResult>& done) {
                if (!pageStillShown(shown)) return;
                showImportOutcome(shown, done ? importOutcomeNotice(*done) : importFailureNotice(done.error().message));
            });
        });
}

// `report` receives failures as well as successes, but is not called at all when the page has been
// destroyed by the time the job ends.
void RenameProfilesController::importText(QWidget* page, const QString& text,
                                          std::function<void(const DbResult<ProfileImportResult>&)> report) {
    QPointer<QWidget> shown(page);
    const QDateTime now = services_.clock.now();
    auto imported = services_.database->submit(
        [text, now](DbSession& session) { return importRenameProfiles(session, text, now); });
    continueOnThreadOf(this, imported,
                       [this, shown, report = std::move(report)](const DbResult<ProfileImportResult>& done) {
                           if (!shown) return;
                           // The editors open before the outcome is reported: with three stored
                           // profiles the user goes through three editors and only then sees the
                           // result. The page can disappear during that time, so `report` has to
                           // check its own page, as the file import does.
                           if (done) reviewImported(shown, done->stored);
                           report(done);
                       });
}

// The profiles are already in the database here, so the review is optional. Cancelling one editor
// keeps that profile as imported and moves on to the next.
void RenameProfilesController::reviewImported(QWidget* page, const std::vector<RenameProfile>& stored) {
    if (!services_.openEditor) return;
    for (const RenameProfile& profile : stored) {
        QPointer<QWidget> shown(page);
        const auto reviewed = services_.openEditor(page, profile);
        // With the page gone there is no parent for further editors, so the remaining reviews are
        // skipped; their profiles stay stored.
        if (!shown) return;
        if (!reviewed) continue;
        RenameProfile kept = *reviewed;
        // Identity comes from the stored profile, whatever the editor returned, so that the save
        // refers to the same profile and keeps its creation time.
        kept.id = profile.id;
        kept.isBuiltIn = false;
        kept.createdAt = profile.createdAt;
        // The loop does not wait for this save, so the next editor can open while it is still
        // running. Only a failure is reported; success stays quiet because the import gives its
        // own notice.
        continueOnThreadOf(this, saveProfile(std::move(kept)), [shown](const DbResult<qint64>& saved) {
            if (!saved && pageStillShown(shown))
                showErrorNotice(shown, QStringLiteral("The profile was not saved"), saved.error().message);
        });
    }
}

void RenameProfilesController::exportRenameProfileFlow(QWidget* page, qint64 id) {
    QPointer<QWidget> shown(page);
    const QDateTime now = services_.clock.now();
    auto read = services_.database->submit([id](DbSession& session) { return renameProfileById(session, id); });
    continueOnThreadOf(this, read, [this, shown, now](const DbResult<std::optional<RenameProfile>>& profile) {
        if (!pageStillShown(shown) || !profile || !*profile) return;
        // Built once, so the preview, the clipboard and the file all carry the same text.
        const QString document = renameProfilesExport({**profile}, now);
        const auto answer = services_.questions.askExport(shown, (*profile)->name, document);
        if (!answer || !pageStillShown(shown)) return;
        // The marker travels in the same optional as a file name, so it has to be recognised
        // before the answer is cleaned and used as one.
        if (*answer == kCopiedToClipboard) {
            services_.questions.copyToClipboard(shown, document);
            return;
        }
        const QString suggested = cleanedExportFileName(*answer);
        // With nothing left of the name after cleaning, the flow ends before a save dialog opens.
        if (suggested.isEmpty()) return;
        const auto path = services_.questions.saveFile(shown, QStringLiteral("Export profile"), suggested);
        if (!path || !pageStillShown(shown)) return;
        writeExport(shown, *path, document, [](QWidget* done, const QString& written) {
            notify(done, QStringLiteral("Profile exported"), NoticeSeverity::Success,
                   QStringLiteral("Saved to: ") + written);
        });
    });
}

void RenameProfilesController::importRenameProfileFlow(
    QWidget* page, std::function<void(const DbResult<ProfileImportResult>&)> report) {
    const auto text = services_.questions.askImport(page);
    // An empty paste counts as a cancel. `report` is not called in either case.
    if (!text || text->isEmpty()) return;
    importText(page, *text, std::move(report));
}

// Passing no profile starts a new one. `saved` may be empty and is called only with the id of a
// successful save, not after a cancel or a failure.
void RenameProfilesController::editRenameProfile(QWidget* page, const std::optional<RenameProfile>& profile,
                                                 std::function<void(qint64 id)> saved) {
    if (!services_.openEditor) return;
    QPointer<QWidget> shown(page);
    auto edited = services_.openEditor(page, profile);
    if (!edited || !shown) return;
    // The editor's result keeps the id and creation time of the profile that was passed in, so the
    // editor cannot change which profile is saved. A new profile has nothing to restore.
    if (profile) {
        edited->id = profile->id;
        edited->createdAt = profile->createdAt;
    }
    // Whatever is saved through the editor becomes a user profile, even when the editor was opened
    // on a built-in one.
    edited->isBuiltIn = false;
    continueOnThreadOf(
        this, saveProfile(std::move(*edited)), [shown, saved = std::move(saved)](const DbResult<qint64>& id) {
            // The callback needs the page only to exist, while the error notice below also needs
            // pageStillShown to hold.
            if (!shown) return;
            if (!id) {
                if (pageStillShown(shown))
                    showErrorNotice(shown, QStringLiteral("The profile was not saved"), id.error().message);
                return;
            }
            if (saved) saved(*id);
        });
}

// The copy is not stored before the editor opens, so a cancel leaves nothing behind. The id and
// creation time restored after editing are those of the copy, not of `profile`.
void RenameProfilesController::duplicateRenameProfile(QWidget* page, const RenameProfile& profile,
                                                      std::function<void(qint64 id)> saved) {
    editRenameProfile(page, renameProfileCopy(profile), std::move(saved));
}

}  // namespace vlx
