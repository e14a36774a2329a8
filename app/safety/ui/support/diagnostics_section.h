#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/support/diagnostics_sources.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;

namespace vlx {
class ProgressRing;
}

namespace vlx::support {

// The screen the section stands on: it names the log lines and words the
// notice of a saved file.
enum class DiagnosticsHost { aboutPanel, supportScreen };

// What the diagnostics actions need from the program.
struct DiagnosticsSectionServices {
    std::function<DiagnosticsFacts()> facts;
    // The newest audit entries, as the database gives them.
    std::function<QFuture<Result<Json, QString>>()> auditLog;
    // Called on a worker.
    std::function<QStringList()> knownSecrets;
    // The anonymous support id (made on first use); none when it cannot be
    // had. Called on a worker.
    std::function<std::optional<QString>()> supportId;
    BackgroundRunner runner;
    DiagnosticsHost host = DiagnosticsHost::aboutPanel;
    // The save dialog; none when the user cancelled. Shown modeless.
    std::function<void(QWidget* parent, const QString& suggestedName,
                       std::function<void(std::optional<QString>)> chosen)>
        pickSavePath;
};

// "Collect diagnostics file": the user picks where it goes, chooses whether
// full file paths may be in it, and gets a notice of where it was saved.
// Nothing is sent anywhere.
class DiagnosticsSection : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsSection(DiagnosticsSectionServices services, QWidget* parent = nullptr);

private:
    void setCollecting(bool collecting);
    void collect();
    void build(const QString& path, Result<std::vector<Json>> audit);

    DiagnosticsSectionServices services_;
    QCheckBox* fullPaths_;
    QPushButton* collect_;
    ProgressRing* ring_;  // beside the button while a file is made
};

// The standard save dialog for a zip, opened without blocking.
void pickDiagnosticsSavePath(QWidget* parent, const QString& suggestedName,
                             std::function<void(std::optional<QString>)> chosen);

}  // namespace vlx::support
