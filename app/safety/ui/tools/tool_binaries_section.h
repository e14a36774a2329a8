#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/tools/tool_binaries_service.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vlx::tools {

// The About page's "Bundled tools": one row per tool component with the
// version in use, "Update now", and going back or forward to the kept
// version. The service's work runs on the runner; one action at a time.
class ToolBinariesSection : public QWidget {
    Q_OBJECT
public:
    ToolBinariesSection(ToolBinariesService& service, BackgroundRunner runner, QWidget* parent = nullptr);

private:
    void reload();
    void showRows(const QList<ToolComponentRow>& rows);
    void runAction(std::function<QString()> action);

    ToolBinariesService& service_;
    BackgroundRunner runner_;
    QVBoxLayout* rows_;
    QLabel* outcome_;
    bool busy_ = false;
};

// The version a row shows.
QString toolVersionText(const ToolComponentRow& row);

}  // namespace vlx::tools
