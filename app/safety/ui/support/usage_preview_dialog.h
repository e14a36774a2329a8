#pragma once

#include <QDialog>

namespace vlx::support {

// "What would be sent right now": the weekly usage snapshot exactly as the
// next weekly check would post it, shown and never sent.
class UsagePreviewDialog : public QDialog {
    Q_OBJECT
public:
    UsagePreviewDialog(const QString& snapshotJson, QWidget* parent = nullptr);
};

}  // namespace vlx::support
