#pragma once

#include "app/db/tables/preserved_originals.h"
#include "app/rename/ui/cleanup/cleanup_screen_services.h"
#include "app/rename/ui/originals/originals_dialogs.h"

#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class OffUiThreadCalls;

// The "Preserved originals" tab of the Cleanup page: every preserved copy,
// newest first, how many there are per source feature and how much room they
// take, and keep forever, restore and delete for one copy or a selection.
// It re-reads the table whenever the table changes; the files are touched
// only by the preserved-originals service, on workers.
class PreservedOriginalsScreen : public QWidget {
    Q_OBJECT
public:
    PreservedOriginalsScreen(const CleanupScreenServices& services, QWidget* parent = nullptr,
                             OriginalsDialogs dialogs = standardOriginalsDialogs());
    ~PreservedOriginalsScreen() override;

    const std::vector<PreservedOriginal>& rows() const { return rows_; }
    bool isLoaded() const { return loaded_; }

private:
    void reload();
    void showRows();
    void showList();

    CleanupScreenServices services_;
    OriginalsDialogs dialogs_;
    std::unique_ptr<OffUiThreadCalls> calls_;
    std::vector<PreservedOriginal> rows_;
    bool loaded_ = false;
    std::optional<QString> loadError_;
    std::optional<qint64> totalBytes_;
    QLabel* count_;
    QLabel* total_;
    QStackedWidget* area_;
    QWidget* listBox_;
    QVBoxLayout* list_;
    QLabel* failure_;
};

}  // namespace vlx
