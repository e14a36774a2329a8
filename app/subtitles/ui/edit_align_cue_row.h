#pragma once

#include "app/subtitles/files/review/edit_align_cues.h"

#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vlx {

// One cue of the Edit & align list: its in and out fields, duration and
// confidence, its text and its three buttons, and the line under it that
// says what is wrong. It only shows and forwards; the dialog owns the cue.
class EditAlignCueRow : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int rowKey, CueTimeField field, const QString& typed)> commitTime;
        std::function<void(int rowKey, const QString& text)> textEdited;
        std::function<void(int rowKey)> jump;
        std::function<void(int rowKey)> fit;
        std::function<void(int rowKey)> remove;
    };
    EditAlignCueRow(const EditorCue& cue, Actions actions, QWidget* parent = nullptr);

    int rowKey() const { return rowKey_; }
    // Shows the cue's times (with the offset), duration, confidence and error;
    // `runsIntoNext` adds the overlap warning when there is no error.
    void showTimes(const EditorCue& cue, double offset, bool runsIntoNext);
    void setActive(bool active);
    void setBusy(bool busy);

    QLineEdit* inField() const { return in_; }
    QLineEdit* outField() const { return out_; }
    QPlainTextEdit* textBox() const { return text_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void restyle();

    int rowKey_;
    Actions actions_;
    bool active_ = false;
    bool lowConfidence_ = false;
    bool busy_ = false;
    QLineEdit* in_;
    QLineEdit* out_;
    QLabel* duration_;
    QLabel* confidence_;
    QPlainTextEdit* text_;
    QToolButton* jump_;
    QToolButton* fit_;
    QToolButton* remove_;
    QLabel* problem_;
};

}  // namespace vlx
