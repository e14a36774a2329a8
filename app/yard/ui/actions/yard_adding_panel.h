#pragma once

#include "app/yard/ui/yard_screen_services.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

// The card shown in place of the Yard's list while folders are being added:
// how many folders, and for each whether it is still being scanned or how
// many files it added, with "Stop" to end the adding early. It follows the
// Yard state on its own.
class YardAddingPanel : public QWidget {
    Q_OBJECT
public:
    YardAddingPanel(const YardScreenServices& services, QWidget* parent);

private:
    void redraw();
    void stopAdding();

    YardScreenServices services_;
    QLabel* heading_;
    QPushButton* stop_;
    QWidget* list_;
    QWidget* scroll_;
    QVBoxLayout* rows_;
};

}  // namespace vlx
