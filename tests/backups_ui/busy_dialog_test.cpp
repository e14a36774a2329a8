#include "app/backups/ui/backup_busy_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPromise>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace vlx {
namespace {

enum class TaskEnds { WhileTheDialogIsShown, OnceItIsOnScreen };

// Watches the busy dialog from outside: when it is shown, when the window
// system puts it on screen, when it goes. It can end the task at one of those
// moments, and keep the dialog from ever reaching the screen.
class DialogEvents : public QObject {
public:
    DialogEvents(QPromise<void>& task, TaskEnds ends, bool holdBack) : task_(task), ends_(ends), holdBack_(holdBack) {
        qApp->installEventFilter(this);
    }
    ~DialogEvents() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QDialog* dialog = busyDialog();
        if (dialog == nullptr) return false;
        if (watched == dialog && event->type() == QEvent::Show) {
            seen << QStringLiteral("shown");
            if (ends_ == TaskEnds::WhileTheDialogIsShown) endTask();
        } else if (watched == dialog && event->type() == QEvent::Hide) {
            seen << QStringLiteral("hidden");
        } else if (watched == dialog->windowHandle() && event->type() == QEvent::Expose &&
                   dialog->windowHandle()->isExposed()) {
            if (holdBack_) return true;
            if (!seen.contains(QStringLiteral("on screen"))) seen << QStringLiteral("on screen");
            if (ends_ == TaskEnds::OnceItIsOnScreen) endTask();
        }
        return false;
    }

private:
    static QDialog* busyDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("BackupBusyDialog")) return qobject_cast<QDialog*>(widget);
        }
        return nullptr;
    }
    void endTask() {
        if (ended_) return;
        ended_ = true;
        task_.finish();
    }

    QPromise<void>& task_;
    TaskEnds ends_;
    bool holdBack_;
    bool ended_ = false;
};

// The dialog goes only once it has been on screen, or once the limit passed
// when the window system never puts it there; never while it is still coming.
TEST(BusyDialog, ClosesOnceItHasAppearedOrTheAppearanceLimitPassed) {
    const struct {
        const char* name;
        TaskEnds ends;
        bool holdBack;
        QStringList seen;
        bool limitAsked;
    } cases[] = {
        {"the task ends before the dialog is on screen", TaskEnds::WhileTheDialogIsShown, false,
         {QStringLiteral("shown"), QStringLiteral("on screen"), QStringLiteral("hidden")}, true},
        {"the dialog never reaches the screen", TaskEnds::WhileTheDialogIsShown, true,
         {QStringLiteral("shown"), QStringLiteral("hidden")}, true},
        {"the task ends after the dialog appeared", TaskEnds::OnceItIsOnScreen, false,
         {QStringLiteral("shown"), QStringLiteral("on screen"), QStringLiteral("hidden")}, false},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.show();
        QPromise<void> task;
        task.start();
        std::optional<std::chrono::milliseconds> asked;
        // The limit passes as soon as it is asked for: only a dialog that
        // still waits for the screen then has to give up.
        const BusyDialogTimer timer = [&asked](QObject* context, std::chrono::milliseconds limit,
                                               std::function<void()> passed) {
            asked = limit;
            QTimer::singleShot(0, context, std::move(passed));
        };
        DialogEvents events(task, c.ends, c.holdBack);
        waitShowingBusy(&window, QStringLiteral("Opening the backup…"), task.future(), timer);

        const QString separator = QStringLiteral(", ");
        EXPECT_EQ(events.seen.join(separator).toStdString(), c.seen.join(separator).toStdString()) << c.name;
        EXPECT_EQ(asked.has_value(), c.limitAsked) << c.name;
        if (asked) {
            EXPECT_EQ(*asked, std::chrono::milliseconds(2000)) << c.name;
        }
        QApplication::processEvents();
        EXPECT_EQ(window.findChild<QDialog*>(QStringLiteral("BackupBusyDialog")), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace vlx
