#pragma once

#include "app/rename/ui/yard/yard_screen_services.h"

#include <QWidget>

namespace vlx {

// The Switching Yard screen: the list of items with its header row, empty
// states and toolbar, and the details of the ticked items beside it. It reads
// the Yard's state and hands every command to the Yard's operations.
class SwitchingYardPage : public QWidget {
    Q_OBJECT
public:
    explicit SwitchingYardPage(const YardScreenServices& services, QWidget* parent = nullptr);

private:
    YardScreenServices services_;
};

}  // namespace vlx
