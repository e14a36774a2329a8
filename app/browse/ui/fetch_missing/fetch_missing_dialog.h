#pragma once

#include "app/browse/fetch_missing/fetch_missing.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace vlx {

// "Fetch what is missing": one tick box per kind of work with its count, the
// retry of earlier misses when there are some, "Close" and "Fetch now". The
// counts are those of the press that opened it; they do not change while it
// is open. Without `readsFileData` the file-details box stays unticked and
// disabled, and says that this build cannot read them yet.
class FetchMissingDialog : public QDialog {
    Q_OBJECT
public:
    FetchMissingDialog(const FetchMissingCounts& counts, bool online, bool readsFileData = true,
                       QWidget* parent = nullptr);

    // The ticks as they stand.
    FetchMissingChoice choice() const;

private:
    void refreshGo();

    QCheckBox* descriptions_ = nullptr;
    QCheckBox* identify_ = nullptr;
    QCheckBox* fileData_ = nullptr;
    QCheckBox* retry_ = nullptr;
    QPushButton* go_ = nullptr;
};

}  // namespace vlx
