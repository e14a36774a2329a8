#pragma once

#include "app/ui_kit/painted_panel.h"

#include <QPushButton>

#include <functional>

class QCheckBox;

namespace vlx {

// One row of a multi-select list: a checkbox and the row's own content. A
// click anywhere on the row calls `onTap`, a change of the checkbox calls
// `onToggle`, each with the modifier keys held at that moment. The row keeps
// no selection of its own: the screen changes its selection and rebuilds.
class SelectableCheckRow : public QWidget {
    Q_OBJECT
public:
    using TapCallback = std::function<void(bool shiftHeld, bool toggleHeld)>;
    using ToggleCallback = std::function<void(bool shiftHeld)>;

    SelectableCheckRow(bool selected, TapCallback onTap, ToggleCallback onToggle, QWidget* content,
                       const QString& checkboxKey, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    // For lists that keep their row widgets: shows a new selection in place.
    void setSelected(bool selected);
    QCheckBox* checkBox() const { return check_; }

protected:
    // Puts the row's content beside the checkbox, for rows that build it
    // after the checkbox. Its text is not selectable: presses act on the row.
    void setContent(QWidget* content, Qt::Alignment alignment = {});
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    bool selected_;
    TapCallback onTap_;
    ToggleCallback onToggle_;
    QCheckBox* check_;
    QColor fill_;
    qreal radius_ = 6;
};

// The filled red button that confirms a destructive action. Without a
// callback it is disabled and shows the style's disabled colours.
class DangerButton : public QPushButton {
    Q_OBJECT
public:
    DangerButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);

private:
    void restyle();
};

// A small button that shows whether its choice is the current one: accent
// fill with white text when selected (also when disabled).
class ToggleChip : public QPushButton {
    Q_OBJECT
public:
    ToggleChip(const QString& label, bool selected, std::function<void()> onPressed, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

private:
    void restyle();

    bool selected_;
};

// A rounded, bordered box with a caller-chosen fill and border colour and 12
// of padding around its child.
class TintedPanel : public PaintedPanel {
    Q_OBJECT
public:
    TintedPanel(const QColor& fill, const QColor& borderColour, QWidget* child, QWidget* parent = nullptr);
};

}  // namespace vlx
