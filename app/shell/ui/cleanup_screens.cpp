#include "app/shell/ui/cleanup_screens.h"

#include "app/browse/ui/missing/missing_entries_view.h"
#include "app/catalog/integrity/application_integrity_passes.h"
#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/ui/unreadable/unreadable_files_view.h"
#include "app/platform/file_manager.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/settings_shell.h"
#include "app/trash/cleanup/cleanup_tabs.h"
#include "app/trash/library_delete/library_entry_deletes.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/cleanup/cleanup_page.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/confirm_question.h"
#include "app/yard/folder_names/folder_name_check.h"
#include "app/yard/ui/folder_names/folder_names_view.h"

#include <QPointer>

namespace vlx {

namespace {

// "Check now" looks at one batch of this many files per table.
constexpr int kCheckNowBatch = 400;

UnreadableViewServices unreadableViewServices(AppProviders& providers) {
    LibraryDatabase& database = providers.db().database();
    SettingsStore& settings = providers.core().settings();
    ProcessingCenter& processing = providers.core().processingCenter();
    return {
        .database = database,
        .recheck = providers.library().unreadableRecheck(),
        .runInBackground = backgroundRunner(providers),
        .checkBatch = [&providers](std::stop_token stop) -> Result<ReadabilityBatch> {
            UnreachableFilesReport report;
            const auto swept =
                providers.library().integrityPasses().sweep().sweepIntegrityBacklog(kCheckNowBatch, &report, stop);
            if (!swept) return tl::make_unexpected(swept.error());
            return ReadabilityBatch{swept->probed, swept->unreadable, describeUnreachableFolders(report)};
        },
        .backlogFilter =
            [&settings] {
                return BacklogFilter{integrityExclusionMatcher(settings, {}).names(), {}};
            },
        .trashEnabled = [&settings] { return isTrashEnabled(settings); },
        .deleteFiles =
            [&providers, &processing](const std::vector<UnreadableRow>& rows, const QString& title,
                                      std::stop_token stop) {
                std::vector<LibraryItemChoice> entries;
                for (const UnreadableRow& row : rows)
                    entries.push_back({row.id, row.isEpisode ? LibraryItemKind::episode : LibraryItemKind::movie});
                const LibraryDeleteServices services{providers.db().database(), providers.core().settings(),
                                                     &providers.db().auditLog(),
                                                     storageUnreachableBy(providers.library().scanStorage())};
                return deleteLibraryEntryFiles(services, processing, entries, title, QStringLiteral("selection"), stop);
            },
        .reveal = [](const QString& path) { return platform::revealInFileManager(path); },
    };
}

MissingEntriesViewServices missingViewServices(AppProviders& providers) {
    return {
        providers.db().database(),
        providers.library().scanStorage(),
        providers.db().auditLog(),
        backgroundRunner(providers),
        [](QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel) {
            return askToConfirm(parent, title, body, QStringLiteral("Cancel"), confirmLabel);
        },
    };
}

UnreadableViewQuestions unreadableViewQuestions() {
    return {
        [](QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel) {
            return askToConfirm(parent, title, body, QStringLiteral("Cancel"), confirmLabel);
        },
        &deleteCredentialAllowed,
    };
}

}  // namespace

CleanupTabChoice& cleanupTabChoice(ShellContext& shell) {
    if (auto* made = shell.findChild<CleanupTabChoice*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    return *new CleanupTabChoice(&shell);
}

QWidget* makeUnreadableFilesView(AppProviders& providers) {
    return new UnreadableFilesView(unreadableViewServices(providers), unreadableViewQuestions());
}

QWidget* makeCleanupPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // The settings open over the page, which exists only once the services
    // are made.
    auto page = std::make_shared<QPointer<QWidget>>();
    CleanupScreenServices services{
        providers.db().database(),
        providers.core().settings(),
        providers.db().auditLog(),
        providers.core().processingCenter(),
        providers.rename().preservedOriginals(),
        backgroundRunner(providers),
        [page] {
            if (*page) openSettingsDialog(*page, SettingsCategory::StorageBackups);
        },
    };
    auto* cleanup = new CleanupPage(
        services, cleanupTabChoice(shell), [&providers] { return makeUnreadableFilesView(providers); },
        [&providers] {
            FolderNamesViewServices services{
                .notifier = providers.rename().folderSuggestions(),
                .database = providers.db().databaseHandle(),
                .revealFolder = [](const QString& path) { return platform::revealInFileManager(path); },
                .confirmRename = askToRenameFolder,
                .afterRename = providers.rename().serverRescanAfterMoves(),
            };
            return new FolderNamesView(std::move(services));
        },
        [&providers] { return new MissingEntriesView(missingViewServices(providers)); });
    *page = cleanup;
    return cleanup;
}

}  // namespace vlx
