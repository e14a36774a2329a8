#pragma once

#include <QColor>
#include <QWidget>

namespace vlx {

// A filled circle of one colour and a fixed diameter: list bullets, legend keys.
class ColourDot : public QWidget {
    Q_OBJECT
public:
    ColourDot(const QColor& colour, int diameter, QWidget* parent = nullptr);

    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

}  // namespace vlx
