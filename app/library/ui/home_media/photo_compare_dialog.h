#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/library_media_items.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <optional>

class QLabel;
class QScrollArea;

namespace vlx {

// "Compare photos": two photos side by side with one zoom for both, their
// dimensions, sizes, dates and paths, and a "Remove or delete" button under
// each that closes the dialog with that photo as its choice. Pictures and
// their dimensions are read off the UI thread.
class PhotoCompareDialog : public QDialog {
    Q_OBJECT
public:
    PhotoCompareDialog(LibraryMediaItem a, LibraryMediaItem b, BackgroundRunner decode, QWidget* parent = nullptr);

    // The photo whose "Remove or delete" was pressed, once the dialog closed.
    const std::optional<LibraryMediaItem>& chosen() const { return chosen_; }
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // "<width> × <height>", the stored resolution, or empty until known.
    QString dimensionsOf(int pane) const;

Q_SIGNALS:
    // Both pictures were drawn or their messages shown.
    void picturesSettled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        LibraryMediaItem item;
        std::optional<QImage> picture;
        QString dimensions;
        QScrollArea* area = nullptr;
        QLabel* canvas = nullptr;
        QLabel* dimensionsValue = nullptr;
        bool settled = false;
    };
    QWidget* buildPane(int index, const QString& label);
    void drawPictures();

    std::array<Pane, 2> panes_;
    double zoom_ = 1.0;
    std::optional<LibraryMediaItem> chosen_;
    BackgroundCalls calls_;
};

}  // namespace vlx
