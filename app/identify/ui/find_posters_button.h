#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace vlx {

class LibraryIdentify;
class ProgressRing;
class SettingsStore;

// The "Find posters" control of the library pages: starts the library
// identification run (retrying earlier misses) when online mode is on. When it
// is off the control is disabled and its tooltip says "Turn on online mode to
// fetch posters.": the page's look-up banner already says so, and a notice on
// top of it would be a second warning. While the run goes it shows a ring and
// "Stop finding posters", which stops it. It follows the run's state, whoever
// started it, and reads the setting again when shown and whenever another
// window takes or gives back the keyboard, since settings announce no changes.
class FindPostersButton : public QWidget {
    Q_OBJECT

public:
    // `items` names what the page lists in the tooltip: "shows" or "movies".
    FindPostersButton(LibraryIdentify& identify, SettingsStore& settings, const QString& items,
                      QWidget* parent = nullptr);

    QPushButton* button() const { return button_; }

protected:
    void showEvent(QShowEvent* event) override;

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
