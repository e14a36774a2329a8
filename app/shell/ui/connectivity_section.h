#pragma once

#include <QWidget>

class QCheckBox;

namespace vlx {

class AppController;

// The General page's "Connectivity" section: the online-mode switch and the
// TheTVDB look-up switch, which the program's texts send the user to. Each
// change is stored off the UI thread; a failure is shown and the switches go
// back to what is stored.
class ConnectivitySection : public QWidget {
    Q_OBJECT
public:
    explicit ConnectivitySection(AppController& controller, QWidget* parent = nullptr);

    QCheckBox* onlineSwitch() const { return online_; }
    QCheckBox* tvdbSwitch() const { return tvdb_; }

private:
    void showStored();
    void store(bool online, bool on);

    AppController& controller_;
    QCheckBox* online_;
    QCheckBox* tvdb_;
};

}  // namespace vlx
