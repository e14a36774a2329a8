#pragma once

#include "app/ui_kit/painted_panel.h"

#include <QStringList>

#include <functional>

class QLabel;

namespace vlx {

// What one card of the introduction shows.
struct RenameWay {
    QString iconName;  // of the application's icon set
    QString title;
    QString line;
    QStringList useWhen;
    QStringList whatItDoes;
    QString buttonText;
    QString caption;
};

// One way to rename: its icon, title and line, the lists "USE THIS WHEN" and
// "WHAT IT DOES", and a filled button with a caption beside it.
class RenameWayCard : public PaintedPanel {
    Q_OBJECT
public:
    RenameWayCard(const RenameWay& way, const QString& buttonObjectName, std::function<void()> onPressed,
                  QWidget* parent = nullptr);

private:
    void restyle();

    QString iconName_;
    QLabel* icon_;
};

}  // namespace vlx
