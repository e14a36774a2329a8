#pragma once

#include "app/yard/actions/yard_comparisons.h"

#include <QDialog>

class QLineEdit;
class QVBoxLayout;

namespace vlx {

// "Select file to compare": the files related to an item and the other files
// of its type, narrowed by a search; choosing one closes it.
class YardFileChooser : public QDialog {
    Q_OBJECT
public:
    YardFileChooser(MediaItem current, RelatedFileLists lists, QWidget* parent = nullptr);

Q_SIGNALS:
    void chosen(const MediaItem& file);

private:
    void redraw();
    void addFiles(const std::vector<MediaItem>& files);

    MediaItem current_;
    RelatedFileLists lists_;
    QLineEdit* search_;
    QWidget* list_;
    QVBoxLayout* rows_;
};

}  // namespace vlx
