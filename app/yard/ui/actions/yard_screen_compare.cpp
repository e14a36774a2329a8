// The Yard screen's comparisons: an item beside a file it may be a copy of,
// the delete of either of two compared items, and the version-conflict panel.
#include "app/yard/ui/actions/yard_screen_actions.h"

#include "app/browse/compare/compare_controls.h"
#include "app/browse/compare/player_file.h"
#include "app/core/settings_store.h"
#include "app/naming/organise_layouts.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/trash/ui/cleanup/delete_question.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/notices.h"
#include "app/yard/actions/yard_comparisons.h"
#include "app/yard/actions/yard_file_delete.h"
#include "app/yard/batch/rename_run_hooks.h"
#include "app/yard/batch/rename_target.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_compare_dialogs.h"
#include "app/yard/ui/version_conflict_panel.h"
#include "app/yard/views/version_conflict_state.h"

#include <QDateTime>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace vlx {

namespace {

// The wording comes ready-made from the caller. This adds just the object names by which the box
// and its two buttons can be found.
ConfirmQuestion yardDeleteQuestion(const ConfirmationText& words) {
    ConfirmQuestion question = confirmQuestionOf(words);
    question.boxName = QStringLiteral("yard-delete-question");
    question.cancelName = QStringLiteral("yard-delete-cancel");
    question.acceptName = QStringLiteral("yard-delete-confirm");
    return question;
}

}  // namespace

// The path is worked out afresh from the current rename settings, so the comparison is with the
// file at the place where a rename under those settings would put this item. A missing item, an
// absent comparison service or an item with no target path ends the call without a notice.
void YardScreenActions::compareWithClash(qint64 id) {
    const std::optional<MediaItem> item = itemById(id);
    if (!item || !services_.compareFiles) return;
    const RenameRunSettings settings = readRenameRunSettings(services_.settings);
    const std::optional<QString> target = renameTargetPath(*item, parseOrganiseLayout(settings.naming.organiseKey));
    if (!target) return;
    // The existence check touches the disk, so it runs in the background on its own copy of the
    // path. The answer decides between a notice and the comparison.
    calls_.run<bool>([target = *target](std::stop_token) { return QFileInfo::exists(target); },
                     [this, item = *item, target = *target](bool exists) {
                         if (!exists) {
                             const NoticeWords words = noClashFileNotice(item, target);
                             notify(NoticeSeverity::Warning, words.title, words.text);
                             return;
                         }
                         // The file on disk is no Yard item: nothing here may delete it.
                         if (screenShown())
                             services_.compareFiles(dialogParent_, PlayerFile::fromItem(item),
                                                    PlayerFile::fromPath(target), false, {});
                     });
}

// First step of a chain: the chooser's pick goes to compareAndDeleteOne, a delete choice there to
// confirmYardFileDelete, and an accepted question to deleteYardFile. `current` is an iterator into
// the local `all`, so the lambdas take a copy of the item; the iterator would dangle once this
// method returns.
void YardScreenActions::showRelatedFiles(qint64 id) {
    const std::vector<MediaItem> all = services_.state.allItems();
    const auto current = std::find_if(all.begin(), all.end(), [id](const MediaItem& item) { return item.id == id; });
    if (current == all.end()) return;
    RelatedFileLists lists = relatedFilesOf(*current, all);
    if (lists.related.empty() && lists.others.empty()) {
        notify(NoticeSeverity::Warning, QStringLiteral("No other files"),
               QStringLiteral("No other files of this type are in the list."));
        return;
    }
    if (!screenShown()) return;
    // "Exact file match" is said only of bytes found equal, off the UI thread.
    calls_.run<RelatedFileLists>(
        [current = *current, lists = std::move(lists)](std::stop_token) mutable {
            // The lists were moved into this lambda and are changed in place, hence `mutable`. The
            // changed lists travel back as the result.
            confirmSameContent(current, lists);
            return lists;
        },
        [this, current = *current](const RelatedFileLists& confirmed) {
            // Tested again because comparing contents takes time and the screen may have been
            // closed since the check above.
            if (!screenShown()) return;
            auto* chooser = new YardFileChooser(current, confirmed, dialogParent_);
            // open() returns at once, so no local scope can own the chooser; it deletes itself
            // when it closes.
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            connect(chooser, &YardFileChooser::chosen, this,
                    [this, first = current](const MediaItem& other) { compareAndDeleteOne(first, other); });
            chooser->open();
        });
}

// Passes `true` and a callback, where compareWithClash passes `false` and an empty one. The
// callback stays with the comparison and can arrive after this object is gone, which is why it
// holds a QPointer and copies of both items.
void YardScreenActions::compareAndDeleteOne(const MediaItem& first, const MediaItem& second) {
    if (!services_.compareFiles || !screenShown()) return;
    const QPointer<YardScreenActions> self(this);
    services_.compareFiles(dialogParent_, PlayerFile::fromItem(first), PlayerFile::fromItem(second), true,
                           [self, first, second](CompareDeleteChoice choice) {
                               // `self` has to be tested first, as screenShown() is called through
                               // it. After `none` is ruled out, deleteA means `first` and any
                               // other choice means `second`: with items 7 and 12 compared,
                               // deleteA asks about 7.
                               if (!self || !self->screenShown() || choice == CompareDeleteChoice::none) return;
                               self->confirmYardFileDelete(choice == CompareDeleteChoice::deleteA ? first : second);
                           });
}

// The retention period is read just when the trash is on; otherwise the question is given 0 days.
// Both values serve the wording alone, since deleteYardFile hands the settings store itself to the
// delete.
void YardScreenActions::confirmYardFileDelete(const MediaItem& picked) {
    const bool trashOn = isTrashEnabled(services_.settings);
    const int days = trashOn ? trashRetentionDays(services_.settings) : 0;
    const QPointer<YardScreenActions> self(this);
    openConfirmQuestion(dialogParent_, yardDeleteQuestion(yardFileDeleteQuestion(picked, trashOn, days)),
                        [self, picked] {
                            if (self && self->screenShown()) self->deleteYardFile(picked);
                        });
}

// The PIN step comes first and the screen check second, because the screen can be closed while the
// PIN is being asked for. Either one failing leaves the file untouched.
void YardScreenActions::deleteYardFile(const MediaItem& picked) {
    if (!confirmDeleteWithPin(dialogParent_, yardFileDeleteLeadText(picked)) || !screenShown()) return;
    LibraryDatabase& database = services_.database;
    const SettingsStore& settings = services_.settings;
    using Deleted = Result<FileDeleteMode, YardFileDeleteFailure>;
    // The worker borrows the database and the settings by reference, so both must outlive the
    // call. Taking them from services_ beforehand keeps `this` out of the work function.
    calls_.run<Deleted>(
        [&database, &settings, picked](std::stop_token) {
            return deleteYardItemFile(database, settings, picked, QDateTime::currentDateTimeUtc());
        },
        [this, picked](const Deleted& deleted) {
            // The delete has already run by this point; a closed screen loses the notice about it,
            // not the result.
            if (!screenShown()) return;
            if (deleted) {
                const NoticeWords words = yardFileDeletedNotice(picked, *deleted);
                notify(NoticeSeverity::Success, words.title, words.text);
                return;
            }
            const NoticeWords words = yardFileNotDeletedNotice(picked, deleted.error());
            TextNoticeOptions options;
            options.error = deleted.error().text;
            if (!words.text.isEmpty()) options.next = words.text;
            showTextNotice(dialogParent_, words.title, options);
        });
}

// The state is made without a parent because the panel needs it in its constructor, and is handed
// to the panel afterwards. Qt deletes children in the base class destructor, so the state is still
// there while the panel's own destructor runs. The state also borrows this object's thread pool,
// so it must not start work after this object is gone. An item without a target path still gets a
// panel, as the empty optional is passed on unchecked.
QWidget* YardScreenActions::makeVersionConflictPanel(const MediaItem& item, QWidget* parent) {
    const RenameRunSettings settings = readRenameRunSettings(services_.settings);
    auto* state = new VersionConflictState(item.originalPath,
                                           renameTargetPath(item, parseOrganiseLayout(settings.naming.organiseKey)),
                                           versionProbeOf(probe_), libraryFactsOf(services_.database), &comparisons_);
    auto* panel = new VersionConflictPanel(*state, parent);
    // The panel's view of the state ends with the panel.
    state->setParent(panel);
    return panel;
}

}  // namespace vlx
