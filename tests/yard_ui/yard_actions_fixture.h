#pragma once

#include "app/browse/compare/compare_controls.h"
#include "app/browse/compare/player_file.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/db/tables/table_helpers.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/review_dismissal_store.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_screen_actions.h"
#include "app/yard/yard_list_operations.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace vlx::test {

// The Yard's real services over a real library and real files, and the
// screen's actions in a shown window.
class YardActionsTest : public RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        guard.setAllowedFolders({files()});
        SwitchingYardIntakeHooks hooks;
        hooks.addingStarted = [this](const QStringList& paths) { state.beginAddingFolders(paths); };
        hooks.folderAdded = [this](const QString& path, int found) { state.setFolderAddedCount(path, found); };
        hooks.addingEnded = [this](const QStringList& paths) { state.endAddingFolders(paths); };
        intake = std::make_unique<SwitchingYardIntake>(database(), threads.runner(), hooks, guard);
        EnrichmentParts parts;
        parts.database = database();
        parts.settings = settings.get();
        enrichment = std::make_unique<SwitchingYardEnrichment>(parts);
        rename = std::make_unique<BatchRenameRun>(*database(), state, nullptr);
        dismissals = std::make_unique<ReviewDismissalStore>(dir.filePath(QStringLiteral("appdata")));
        services = std::make_unique<YardScreenServices>(YardScreenServices{
            state, *intake, *enrichment, *rename, *dismissals, *database(), *settings, scale, threads.runner()});
        page = new QWidget;
        // The comparison answers as the test says, once the flow has returned to the loop.
        services->compareFiles = [this](QWidget*, const PlayerFile& a, const PlayerFile& b, bool offerDelete,
                                        std::function<void(CompareDeleteChoice)> closed) {
            compared.push_back({a.path(), b.path(), a.item().has_value(), b.item().has_value(), offerDelete});
            if (closed) QTimer::singleShot(0, page, [closed, answer = compareAnswer] { closed(answer); });
        };
        actions = new YardScreenActions(*services, page);
        show(page);
    }

    void TearDown() override {
        threads.close();
        RenameUiTest::TearDown();
    }

    QString files() const { return dir.filePath(QStringLiteral("files")); }
    QString path(const QString& relative) const { return files() + u'/' + relative; }

    QString makeFile(const QString& relative) {
        const QString at = path(relative);
        writeFile(files(), relative, relative.toUtf8());
        return at;
    }

    QByteArray contentOf(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    qint64 item(const QString& relative, const QString& status, const std::optional<QString>& newName,
                const QString& type = QStringLiteral("Movie")) {
        MediaItem made;
        made.originalPath = makeFile(relative);
        made.fileName = QFileInfo(relative).fileName();
        made.extension = u'.' + QFileInfo(relative).suffix();
        made.type = StoredYardItemType::fromText(type);
        made.status = StoredYardStatus::fromText(status);
        made.newName = newName;
        made.customNameApplied = true;
        EXPECT_TRUE(saveMediaItem(*database(), made));
        return made.id;
    }

    // The state reads the table again, as the application's watch does.
    void followTable() {
        auto read = database()->run([](DbSession& session) { return readYardItems(session); });
        ASSERT_TRUE(read);
        state.setAllItems(read->items);
    }

    std::optional<MediaItem> row(qint64 id) {
        auto found = database()->run([id](DbSession& session) { return selectById<MediaItems>(session, id); });
        return found ? *found : std::nullopt;
    }

    // Presses the button of the next modal question that reads `label`.
    static void answerNextQuestion(const QString& label) {
        QTimer::singleShot(0, [label] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                if (button->text() == label) return button->click();
            }
            FAIL() << "no button " << label.toStdString();
        });
    }

    // Lets the work the actions started before now end and hand back what it
    // gives, before a test checks that something did not happen: the calls
    // on the threads, then the rename runs they may have asked for (runs keep
    // their order, so an empty run asked last ends after them).
    bool settle() {
        if (!threads.waitForDone() || !flushDeferredWork()) return false;
        const QFuture<int> last = rename->renameReady({});
        return QTest::qWaitFor([&] { return last.isFinished(); }, 5000) && flushDeferredWork();
    }

    template <class T>
    T* waitFor(const QString& objectName) {
        T* found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = window->findChild<T*>(objectName)) != nullptr; }, 5000);
        return found;
    }

    PathAccessGuard guard;
    BackgroundThreads threads;
    SwitchingYardState state;
    UiScaleState scale;
    std::unique_ptr<SwitchingYardIntake> intake;
    std::unique_ptr<SwitchingYardEnrichment> enrichment;
    std::unique_ptr<BatchRenameRun> rename;
    std::unique_ptr<ReviewDismissalStore> dismissals;
    std::unique_ptr<YardScreenServices> services;
    // What each comparison was opened with, and how the next ones close.
    struct Compared {
        QString pathA;
        QString pathB;
        bool itemA;
        bool itemB;
        bool offerDelete;
    };
    std::vector<Compared> compared;
    CompareDeleteChoice compareAnswer = CompareDeleteChoice::none;
    QWidget* page = nullptr;
    YardScreenActions* actions = nullptr;
};

}  // namespace vlx::test
