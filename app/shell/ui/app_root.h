#pragma once

#include "app/shell/close_sequence.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QMainWindow;
class QTimer;

namespace vlx {

class AppProviders;

// The root view: it hosts the application's screen in the main window, runs
// the start list of services once after the first frame, saves the window
// geometry when the window moves or resizes, and turns the window's close
// button into the close sequence: a question when work still runs, then the
// ordered shutdown. It paints the page background behind every screen.
class AppRoot : public QWidget {
    Q_OBJECT
public:
    struct Options {
        ShutdownSteps shutdown;
        // Asks about running work; true means close anyway. The default shows
        // RunningWorkDialog.
        std::function<bool(const RunningWorkQuestion&, QWidget* parent)> askAboutRunningWork;
        // How long after the start list the generations an earlier run left
        // unfinished go on, if the root is still shown by then.
        std::chrono::milliseconds resumeGenerationsAfter = std::chrono::seconds(15);
    };

    AppRoot(AppProviders& providers, QMainWindow& window, QWidget* screen, Options options);
    ~AppRoot() override;

    bool servicesStarted() const { return servicesStarted_; }
    // Runs the start list unless it has run already.
    void startServices();
    // What the window's close button does.
    void onCloseRequested();
    void saveWindowGeometry();

Q_SIGNALS:
    void servicesStartedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void decideClose();

    AppProviders& providers_;
    QMainWindow& window_;
    Options options_;
    Shutdown* shutdown_ = nullptr;
    // Moves and resizes come in bursts while the user drags: the geometry is
    // written once the window has been still for a moment.
    QTimer* geometrySave_ = nullptr;
    bool servicesStarted_ = false;
    bool startScheduled_ = false;
    bool closing_ = false;
    bool confirmedClose_ = false;
};

}  // namespace vlx
