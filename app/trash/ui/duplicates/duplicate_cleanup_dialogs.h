#pragma once

// The three ways the Duplicates page changes files and the duplicate list:
// applying the recommendations of many groups, deleting one copy, and
// marking a group as intentional (undoable from a notice). Each asks first,
// then hands the work to the DuplicatesController; nothing here touches a
// file. Every step after a wait goes on only while the page is still shown.

#include "app/trash/duplicates/duplicate_cleanup_texts.h"
#include "app/trash/duplicates/duplicate_delete_run.h"
#include "app/trash/duplicates/duplicate_group_rows.h"
#include "app/ui_kit/notices.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vlx {

class DuplicatesController;
class SettingsStore;

// The user's answer to a confirmation: nothing for no, else whether the
// save box was left ticked (false when there was none).
using CleanupAnswer = std::optional<bool>;

// The confirmation dialog: the texts, "Cancel" and the primary button.
CleanupAnswer askCleanupConfirmation(QWidget* parent, const CleanupConfirmation& texts);

// The credential for a delete, which the controller checks: empty when none
// is needed, nothing when the user cancels or a lockout runs.
std::optional<QString> authorizeDuplicateDelete(QWidget* parent, const QString& prompt);

// The options of a failure notice that says only what the user can do next.
TextNoticeOptions nextStep(const QString& next);

struct DuplicateCleanupHooks {
    DuplicatesController& controller;
    const SettingsStore& settings;
    // Shows a delete request's result on the page.
    std::function<void(const DuplicateDeleteResult&)> showDeleteResult;
    // Opens the settings at Storage & Backups.
    std::function<void()> openStorageSettings;
    std::function<CleanupAnswer(QWidget*, const CleanupConfirmation&)> confirm = askCleanupConfirmation;
    std::function<std::optional<QString>(QWidget*, const QString&)> authorizeDelete = authorizeDuplicateDelete;
};

// Deletes the copies the targets' recommendations do not keep, after the
// confirmation and the credential. Does nothing when the plan deletes nothing.
void applyRecommendations(QWidget* page, const DuplicateCleanupHooks& hooks,
                          const std::vector<DuplicateGroupRow>& rows);

// Deletes one copy of the row's group, after the confirmation and the
// credential, saving first the subtitles the copy that stays lacks.
void deleteDuplicateCopy(QWidget* page, const DuplicateCleanupHooks& hooks, const DuplicateGroupRow& row,
                         const DuplicateGroupMember& copy);

// Marks the group as intentional and shows the notice (12 s) whose "Undo"
// puts it back; `unselect` takes the group's key off the page's selection.
void markGroupIntentional(QWidget* page, const DuplicateCleanupHooks& hooks, const DuplicateGroup& group,
                          const std::function<void(const QString& key)>& unselect);

}  // namespace vlx
