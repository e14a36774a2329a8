#pragma once

#include "app/safety/support/oss_licences.h"

#include <QDialog>

class QLabel;
class QVBoxLayout;

namespace vlx::support {

// "Licenses & bundled components": every library this build links and the
// native programs beside it, each a collapsed entry that opens to its
// notice. The texts come from the program's own assets.
class OssLicencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit OssLicencesDialog(QWidget* parent = nullptr);
    // The entries as read from the compiled-in assets.
    static QList<LicenceEntry> shippedEntries();

private:
    void showEntries(const QList<LicenceEntry>& entries);

    QLabel* count_;
    QVBoxLayout* list_;
};

}  // namespace vlx::support
