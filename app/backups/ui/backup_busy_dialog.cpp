#include "app/backups/ui/backup_busy_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace vlx {
namespace {

class BusyDialog : public QDialog {
public:
    BusyDialog(const QString& message, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("BackupBusyDialog"));
        setWindowTitle(message);
        setModal(true);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        auto* row = new QHBoxLayout(this);
        row->addWidget(new ProgressRing(24, 3, this));
        row->addWidget(toneLabel(message, 14, TextTone::Primary, 400, this, false), 1);
    }
    void finish() {
        finished_ = true;
        accept();
    }
    void reject() override {
        if (finished_) QDialog::reject();
    }

private:
    bool finished_ = false;
};

// Notes the first time the window system puts a window on screen.
class AppearanceWatch : public QObject {
public:
    explicit AppearanceWatch(QWindow* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }
    bool appeared() const { return appeared_; }
    std::function<void()> onAppeared;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed() && !appeared_) {
            appeared_ = true;
            if (onAppeared) onAppeared();
        }
        return false;
    }

private:
    QWindow* window_;
    bool appeared_ = false;
};

}  // namespace

BusyDialogTimer systemBusyDialogTimer() {
    return [](QObject* context, std::chrono::milliseconds limit, std::function<void()> passed) {
        QTimer::singleShot(limit, context, std::move(passed));
    };
}

void waitShowingBusy(QWidget* context, const QString& message, const QFuture<void>& running,
                     const BusyDialogTimer& timer) {
    if (running.isFinished()) return;
    QPointer<BusyDialog> dialog = new BusyDialog(message, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(running);
    dialog->open();
    QPointer<AppearanceWatch> watch =
        dialog->windowHandle() != nullptr ? new AppearanceWatch(dialog->windowHandle()) : nullptr;
    if (!running.isFinished()) loop.exec();

    // Closed while the window system is still putting it up, the dialog
    // would come and go half-drawn: it goes once it is there, and waits no
    // longer than the limit for that.
    if (dialog && watch && !watch->appeared()) {
        QEventLoop appearing;
        watch->onAppeared = [&appearing] { appearing.quit(); };
        bool limitPassed = false;
        QObject guard;
        timer(&guard, kBusyDialogAppearanceLimit, [&appearing, &limitPassed] {
            limitPassed = true;
            appearing.quit();
        });
        QObject::connect(dialog, &QObject::destroyed, &appearing, &QEventLoop::quit);
        if (!limitPassed) appearing.exec();
        if (watch) watch->onAppeared = nullptr;
    }
    if (dialog) dialog->finish();
}

}  // namespace vlx
