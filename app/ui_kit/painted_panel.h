#pragma once

#include <QColor>
#include <QWidget>

namespace vlx {

// A rounded box with a fill and a border, drawn by hand so that any colour
// (translucent ones included) and any radius show the same on every style.
class PaintedPanel : public QWidget {
    Q_OBJECT
public:
    explicit PaintedPanel(QWidget* parent = nullptr);

    void setFill(const QColor& fill);
    void setBorder(const QColor& colour, qreal width);
    void setRadius(qreal radius);
    QColor fill() const { return fill_; }
    QColor borderColour() const { return border_; }
    qreal borderWidth() const { return borderWidth_; }
    qreal radius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::transparent;
    QColor border_ = Qt::transparent;
    qreal borderWidth_ = 0;
    qreal radius_ = 0;
};

}  // namespace vlx
