#pragma once

#include "app/shell/app_controller.h"

#include <QDialog>
#include <QWidget>

#include <functional>

namespace vlx {

class SegmentedChoice;
class ThemeState;

// The look's choices: theme, accent colour (a custom one through a colour
// picker), colour palette and colour-vision palette. Every change is reported.
class AppearanceControls : public QWidget {
    Q_OBJECT
public:
    AppearanceControls(ThemeSelection initial, std::function<void(const ThemeSelection&)> onChanged,
                       QWidget* parent = nullptr);

    const ThemeSelection& selection() const { return selection_; }
    SegmentedChoice* themeChoice() const { return theme_; }

private:
    void chooseAccent(const QString& scheme);
    void report();

    ThemeSelection selection_;
    std::function<void(const ThemeSelection&)> onChanged_;
    SegmentedChoice* theme_;
};

// Makes the selection the current look (and stores it, as the theme does).
void applyThemeSelection(ThemeState& theme, const ThemeSelection& selection);

// "Customize appearance": the look's choices, applied as they change.
class AppearanceDialog : public QDialog {
    Q_OBJECT
public:
    AppearanceDialog(ThemeState& theme, QWidget* parent = nullptr);
};

}  // namespace vlx
