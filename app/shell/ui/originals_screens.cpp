#include "app/shell/ui/originals_screens.h"

#include "app/backups/ui/app_footprint_card.h"
#include "app/core/app_paths.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/backup_settings_wiring.h"
#include "app/shell/ui/settings_shell.h"
#include "app/subtitles/ui/subtitle_cleanup_section.h"
#include "app/trash/originals/retention_prompt_feature.h"
#include "app/trash/ui/originals/retention_prompt_dialog.h"
#include "app/trash/ui/originals/storage_settings_page.h"

#include <QPointer>
#include <QPromise>
#include <QTimer>

namespace vlx {
namespace {

// The window's mark that a retention question is being put.
class RetentionQuestionMark : public QObject {
public:
    using QObject::QObject;
    bool inProgress = false;
};

RetentionQuestionMark& retentionQuestionMark(ShellContext& shell) {
    if (auto* made = shell.findChild<RetentionQuestionMark*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    return *new RetentionQuestionMark(&shell);
}

void askOne(ShellContext& shell, const QPointer<QWidget>& home, const QString& feature, RetentionQuestion ask) {
    RetentionQuestionMark& mark = retentionQuestionMark(shell);
    if (!home || !home->isVisible()) {
        mark.inProgress = false;
        return;
    }
    const RetentionPromptServices services{
        shell.providers().core().settings(),
        ask,
        standardOriginalsDialogs().credential,
    };
    showRetentionPrompt(home, feature, services);
    mark.inProgress = false;
    // Another feature may be waiting for its question.
    if (home && home->isVisible()) askPendingRetentionQuestions(shell, home, std::move(ask));
}

}  // namespace

QWidget* makeStorageBackupsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    const BackgroundRunner runInBackground = backgroundRunner(providers);
    return makeStorageSettingsPage({providers.db().database(), providers.core().settings(),
                                    providers.rename().preservedOriginals(), runInBackground,
                                    [runInBackground] {
                                        return new AppFootprintCard({appDataDirectory(), runInBackground});
                                    },
                                    [&providers, runInBackground] {
                                        QList<QWidget*> sections = makeBackupSettingsSections(providers);
                                        sections << new SubtitleCleanupSection(
                                            {providers.db().database(), providers.core().settings(), runInBackground},
                                            standardSubtitleCleanupDialogs());
                                        return sections;
                                    }});
}

void askPendingRetentionQuestions(ShellContext& shell, QWidget* home, RetentionQuestion ask) {
    if (!ask) {
        ask = retentionPromptAsker([](QWidget* over) { openSettingsDialog(over, SettingsCategory::StorageBackups); });
    }
    RetentionQuestionMark& mark = retentionQuestionMark(shell);
    AppProviders& providers = shell.providers();
    // Without a library there is nothing preserved to ask about.
    const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
    if (mark.inProgress || !database) return;
    mark.inProgress = true;
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> feature = promise->future();
    promise->start();
    providers.core().runInBackground([promise, database, &settings = providers.core().settings()](std::stop_token) {
        promise->addResult(pendingRetentionPromptFeature(*database, settings));
        promise->finish();
    });
    const QPointer<QWidget> shown(home);
    ShellContext* context = &shell;
    continueOnThreadOf(&mark, feature, [context, shown, ask = std::move(ask)](const std::optional<QString>& pending) {
        if (!pending) {
            retentionQuestionMark(*context).inProgress = false;
            return;
        }
        // After the shell's first frame, so the question opens over it.
        QTimer::singleShot(0, context, [context, shown, name = *pending, ask] { askOne(*context, shown, name, ask); });
    });
}

}  // namespace vlx
