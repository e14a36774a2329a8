#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/support/diagnostics_summary.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vlx::support {

// Reads the installation's facts once on a worker and hands them to the
// views below, which show "Loading…" until then.
class InstallationFactsLoader : public QObject {
    Q_OBJECT
public:
    // `load` runs on `runner` and reads every fact on its own; the GPU
    // encoders come later from their own future (a scan may be running).
    InstallationFactsLoader(std::function<InstallationFacts()> load, BackgroundRunner runner,
                            std::function<QFuture<QString>()> gpuEncoders, QObject* parent);

    void start();
    const std::optional<InstallationFacts>& facts() const { return facts_; }

Q_SIGNALS:
    void loaded();

private:
    std::function<InstallationFacts()> load_;
    BackgroundRunner runner_;
    std::function<QFuture<QString>()> gpuEncoders_;
    std::optional<InstallationFacts> facts_;
    std::optional<QString> encoders_;
};

// The "Online services" line: an icon and one sentence on how the hosted
// service's host has been answering.
class OnlineServicesHealthLine : public QWidget {
    Q_OBJECT
public:
    OnlineServicesHealthLine(InstallationFactsLoader& loader, QString apiHost, QWidget* parent = nullptr);
    QString sentence() const;

private:
    void refresh();

    InstallationFactsLoader& loader_;
    QString apiHost_;
    QLabel* icon_;
    QLabel* text_;
};

// The "Diagnostics" rows of the database and the GPU, and "Copy to
// clipboard", which copies the whole summary.
class DiagnosticsFactRows : public QWidget {
    Q_OBJECT
public:
    DiagnosticsFactRows(InstallationFactsLoader& loader, QString apiHost, QWidget* parent = nullptr);

private:
    void refresh();
    void copySummary();

    InstallationFactsLoader& loader_;
    QString apiHost_;
    QLabel* schema_;
    QLabel* file_;
    QLabel* encoders_;
};

// The "API latency" list: one line per host, the latest first.
class ApiLatencyList : public QWidget {
    Q_OBJECT
public:
    explicit ApiLatencyList(InstallationFactsLoader& loader, QWidget* parent = nullptr);

private:
    void refresh();

    InstallationFactsLoader& loader_;
    QVBoxLayout* lines_;
};

// Which parts of a fact row are set in the fixed-pitch face.
enum class FactFace { proportional, monospacedValue, monospaced };

// A caption of fixed width beside a selectable value.
QWidget* aboutFactRow(const QString& caption, QLabel* value, FactFace face);

}  // namespace vlx::support
