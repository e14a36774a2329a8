#pragma once

#include <QWidget>

class QLabel;

namespace vlx {

class ElidedLabel;
class LibraryIdentify;

// Beside the controls that start matching: why the last identification run
// did not look anything up, or the failure it ended with (`identifyStatusLineText`),
// with a warning icon; takes no space otherwise and while a run goes on.
class IdentifyStatusLine : public QWidget {
    Q_OBJECT
public:
    explicit IdentifyStatusLine(LibraryIdentify& identify, QWidget* parent = nullptr);

    QString text() const;
    // The text as drawn: at most four lines, the last cut with an ellipsis.
    QString shownText() const;

private:
    void refresh();
    void fitText();

    LibraryIdentify& identify_;
    QLabel* icon_;
    ElidedLabel* text_;
};

}  // namespace vlx
