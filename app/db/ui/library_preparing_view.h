#pragma once

#include <QColor>
#include <QWidget>

namespace vlx {

// What the window shows at once while the pre-flight runs on a worker (the
// key store may wait for the keyring, an old file may be converted): the
// library is being prepared. It has no actions; start-up replaces it with the
// application or the recovery window.
class LibraryPreparingView final : public QWidget {
    Q_OBJECT
public:
    explicit LibraryPreparingView(QColor mutedText, QWidget* parent = nullptr);
};

}  // namespace vlx
