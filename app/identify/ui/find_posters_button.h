#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace vlx {

class LibraryIdentify;
class ProgressRing;
class SettingsStore;

// The "Find posters" control of the library pages: starts the library
// identification run (retrying earlier misses) when online mode is on; when it
// is off, a press starts nothing and shows the warning notice "Turn on online
// mode to fetch posters.". While the run goes it shows a ring and "Stop finding
// posters", which stops it. It follows the run's state, whoever started it.
class FindPostersButton : public QWidget {
    Q_OBJECT

public:
    // `items` names what the page lists in the tooltip: "shows" or "movies".
    FindPostersButton(LibraryIdentify& identify, SettingsStore& settings, const QString& items,
                      QWidget* parent = nullptr);

    QPushButton* button() const { return button_; }

private:
    void refresh();
    void toggle();

    LibraryIdentify& identify_;
    SettingsStore& settings_;
    QString items_;
    ProgressRing* ring_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace vlx
