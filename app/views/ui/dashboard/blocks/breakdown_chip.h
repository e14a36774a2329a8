#pragma once

#include <QColor>
#include <QFrame>

#include <functional>
#include <optional>

class QLabel;

namespace vlx {

// One entry of a breakdown as a rounded chip, "<label>: <count>" and a
// chevron; tapping it opens the files behind the entry. A coloured chip
// reads in its colour and semi-bold, a plain one in the primary text colour.
class BreakdownChip : public QFrame {
    Q_OBJECT
public:
    BreakdownChip(const QString& label, qint64 count, std::function<void()> onTap,
                  std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A tile that opens something takes the keyboard: Space or Return opens
    // it, and its border shows the focus.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyle();

    std::function<void()> onTap_;
    std::optional<QColor> colour_;
    QLabel* text_;
};

}  // namespace vlx
