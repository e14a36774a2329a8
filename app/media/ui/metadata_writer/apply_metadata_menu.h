#pragma once

#include "app/browse/ui/apply_metadata_host.h"

#include <QToolButton>

namespace vlx {

class MetadataWriterJobs;

// The "Apply metadata" drop-down of the TV Shows and Movies pages: embed the
// tags into the rows' video files, or write NFO sidecars beside them. Each
// entry asks first, runs its batch off the UI thread and, while the page is
// still shown, ends with a result notice.
class ApplyMetadataButton : public QToolButton {
    Q_OBJECT
public:
    // Asks a question with "Cancel" and the accepting button; true to go on.
    using Ask = std::function<bool(QWidget* parent, const QString& title, const QString& text, const QString& accept)>;

    // `ask` empty: the standard dialog.
    ApplyMetadataButton(MetadataWriterJobs& jobs, std::function<ApplyMetadataRows()> rows, Ask ask = {},
                        QWidget* parent = nullptr);

    void confirmAndEmbed();
    void generateNfoFiles();

private:
    MetadataWriterJobs& jobs_;
    std::function<ApplyMetadataRows()> rows_;
    Ask ask_;
};

// The page's factory for the button, over the application's jobs.
ApplyMetadataMenu applyMetadataMenu(MetadataWriterJobs& jobs);

}  // namespace vlx
