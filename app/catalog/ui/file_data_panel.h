#pragma once

#include "app/catalog/media/file_data_texts.h"
#include "app/core/guarded_continuation.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vlx {

class ElidedLabel;
class FileDataCountsState;
class FileEnrichment;
class LibraryDatabase;

struct FileDataPanelServices {
    std::shared_ptr<LibraryDatabase> database;
    FileEnrichment& enrichment;
    // Runs the file-data pass, which blocks until it is done; its stop token
    // ends the pass when the application closes.
    BackgroundRunner runInBackground;
};

// "File data": how complete the media facts of the library are, and the
// buttons that fill the gaps now ("Update missing", "Update all"). While the
// file-data pass runs it shows the pass's progress and a Stop button instead;
// the pass belongs to the application, so a panel opened again finds it still
// running. The counts load when the panel is first shown and again after
// every pass.
class FileDataPanel : public QWidget {
    Q_OBJECT
public:
    explicit FileDataPanel(FileDataPanelServices services, QWidget* parent = nullptr);

    const FileDataPanelView& view() const { return view_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void restyle();
    void startPass(bool onlyMissing);

    FileDataPanelServices services_;
    FileDataCountsState* counts_;
    bool countsRequested_ = false;
    FileDataPanelView view_;
    QLabel* countsLine_;
    QLabel* unreadable_;
    QWidget* idle_;
    QPushButton* updateMissing_;
    QPushButton* updateAll_;
    QLabel* lastRun_;
    QWidget* progress_;
    QProgressBar* bar_;
    QPushButton* stop_;
    ElidedLabel* progressLine_;
};

}  // namespace vlx
