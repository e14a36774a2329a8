#pragma once

#include "app/db/tables/library_media_items.h"

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace vlx {

// The details of the previewed Home media item, 300 wide beside the content:
// a header with its thumbnail, name and "Close"; for a picture that can be
// shown the photos area's preview (`homeMediaPreviewHook`) with "Click to
// view full size"; then each field that has a value, caption above value.
class HomeMediaDetails : public QScrollArea {
    Q_OBJECT
public:
    explicit HomeMediaDetails(QWidget* parent = nullptr);

    void showItem(const LibraryMediaItem& item);
    const QString& shownPath() const { return shownPath_; }
    // The field captions and values as shown, one "Caption: value" per line.
    QString fieldsText() const;

Q_SIGNALS:
    void closeRequested();
    void fullSizeRequested(const QString& path);
    // The preview's picture arrived, or could not be read (for the page's tests).
    void previewSettled(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addField(const QString& caption, const QString& value);
    void startPreview(const LibraryMediaItem& item);

    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* previewBlock_ = nullptr;
    QString shownPath_;
    QStringList fields_;
};

}  // namespace vlx
