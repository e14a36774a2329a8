#pragma once

#include "app/ui_kit/painted_panel.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace vlx {

// A statistics tile: the count in large bold type over its caption in small
// type, in a rounded box tinted with `colour`.
class StatTile : public PaintedPanel {
    Q_OBJECT
public:
    StatTile(int count, const QString& caption, const QColor& colour, QWidget* parent = nullptr);

    QLabel* countLabel() const { return count_; }
    QLabel* captionLabel() const { return caption_; }

private:
    void restyle();

    QColor colour_;
    QLabel* count_;
    QLabel* caption_;
};

}  // namespace vlx
