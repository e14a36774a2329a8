#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace vlx {

class EmptyLibraryState;

// "Your library is empty": shown, centred, where the library roots would be
// listed when there are none and first-run setup is done. "Add library root"
// (always enabled) runs the add flow it is given. Takes no space otherwise.
class EmptyLibraryView : public QWidget {
    Q_OBJECT
public:
    EmptyLibraryView(EmptyLibraryState& state, std::function<void()> addLibraryRoot, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }

private:
    void showForState();

    EmptyLibraryState& state_;
    QPushButton* add_;
};

}  // namespace vlx
