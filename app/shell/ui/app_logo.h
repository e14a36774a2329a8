#pragma once

#include <QWidget>

class QLabel;

namespace vlx {

// The application logo at a given size with rounded corners (22 % of the
// size); with the name, "Velmora" in bold beside it.
class AppLogo : public QWidget {
    Q_OBJECT
public:
    explicit AppLogo(int size, bool withName = false, QWidget* parent = nullptr);

private:
    void restyle();

    int size_;
    QLabel* image_;
    QLabel* name_ = nullptr;
};

}  // namespace vlx
