#pragma once

#include "app/db/tables/library_media_items.h"

#include <QDialog>

#include <optional>
#include <stop_token>

namespace vlx {

class PictureCaches;
class ViewerPicture;

// "Compare photos": two library photos side by side, A and B, zoomed and
// panned together, each with its dimensions, size, taken date and path, and a
// button that closes the dialog handing that photo's row back to the screen
// that opened it, which asks whether to take it out of the library or delete
// its file.
class ComparePhotosDialog : public QDialog {
    Q_OBJECT
public:
    ComparePhotosDialog(PictureCaches& caches, LibraryMediaItem a, LibraryMediaItem b, std::stop_token stop = {},
                        QWidget* parent = nullptr);

    // The row whose "Remove or delete" closed the dialog.
    const std::optional<LibraryMediaItem>& chosen() const { return chosen_; }
    ViewerPicture& pane(int side) { return side == 0 ? *a_ : *b_; }

private:
    QWidget* buildPane(const QString& label, const LibraryMediaItem& row, ViewerPicture*& picture,
                       PictureCaches& caches, std::stop_token stop);

    ViewerPicture* a_ = nullptr;
    ViewerPicture* b_ = nullptr;
    std::optional<LibraryMediaItem> chosen_;
};

}  // namespace vlx
