#pragma once

#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/tone_controls.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>

class QWidget;

namespace vlx {

// One choice of a drop-down.
ComboOption comboOption(const QString& value, const QString& label, std::optional<QString> description = {},
                        QList<QColor> swatches = {});
// A drop-down showing `value`; choosing calls `onChanged`.
AppComboBox* comboBox(const QString& value, QList<ComboOption> options, std::function<void(const QString&)> onChanged,
                      VlxComboWidth width = VlxComboWidth::Standard);

// A caption beside a control, as the General settings lay them out, spanning
// the width it is given.
QWidget* settingRow(const QString& caption, QWidget* control);

// Two or three exclusive choices; the chosen one in the accent colour.
ChoiceBar* choiceBar(int selected, const QStringList& labels, std::function<void(int)> onSelected);

// A framed box on the subtle surface around `child`, 12 of padding.
QWidget* surfacePanel(QWidget* child);

// An icon of the shell's own set (":/assets/icons/<name>.svg").
QIcon shellIcon(const QString& name);

// Gives the keyboard focus to `widget` once the current event has been handled
// (after a page switch has shown it), if it is still shown then, and logs
// which control took it.
void focusWhenShown(QWidget* widget);

}  // namespace vlx
