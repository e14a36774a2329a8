#pragma once

#include <QWidget>

namespace vlx {

class SettingsStore;
class UiScaleState;

// Zooms the whole interface like a browser: Ctrl+= and Ctrl+- step the UI
// scale factor by 0.05 (held keys repeat), Ctrl+0 resets it to 1.0, and the
// mouse wheel with Control held steps it too (up: larger, down or sideways:
// smaller). Only the main-row keys count, not the keypad's, and Shift, Alt
// or Meta with them does nothing. Every change is stored under
// "ui_scale_factor". Placed around the content of the main window; takes the
// keyboard focus when first shown so the keys work at once.
class ZoomShortcuts : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStep = 0.05;

    ZoomShortcuts(UiScaleState& scale, SettingsStore& store, QWidget* child, QWidget* parent = nullptr);
    ~ZoomShortcuts() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool coversTarget(QObject* watched) const;
    void changeBy(double step);
    void reset();

    UiScaleState& scale_;
    SettingsStore& store_;
    bool shownOnce_ = false;
};

}  // namespace vlx
