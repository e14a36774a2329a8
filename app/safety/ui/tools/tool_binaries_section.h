#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/tools/tool_binaries_service.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vlx {
class AuditLog;
}

namespace vlx::tools {

// The About page's "Bundled tools": one row per tool component with the
// version in use, "Update now", and going back or forward to the kept
// version after a confirmation, audited as "binary_rollback". The service's
// work runs on the runner; one action at a time across the rows.
class ToolBinariesSection : public QWidget {
    Q_OBJECT
public:
    // `openAuditLog` gives the open library's audit log, or none when the
    // library is not open (the switch is then only logged).
    ToolBinariesSection(ToolBinariesService& service, BackgroundRunner runner, std::function<AuditLog*()> openAuditLog,
                        QWidget* parent = nullptr);

private:
    void reload();
    void showRows();
    QWidget* rowFor(const ToolComponentRow& row);
    void confirmSwitch(const ToolComponentRow& row);
    void switchToKept(const ToolComponentRow& row);
    void finishSwitch(const ToolComponentRow& row, const SwitchResult& result);
    void runUpdate();

    ToolBinariesService& service_;
    BackgroundRunner runner_;
    std::function<AuditLog*()> openAuditLog_;
    QVBoxLayout* rows_;
    QLabel* outcome_;
    std::optional<QList<ToolComponentRow>> loaded_;
    bool loadFailed_ = false;
    std::optional<QString> switching_;  // the key whose switch runs
    bool updating_ = false;
};

// A version label as the section shows it: none or "bundled" is the version
// that came with this build.
QString displayToolVersion(const std::optional<QString>& label);

}  // namespace vlx::tools
