/*
 * Shows one subtitle cue as an editable row and reports what the user does through callbacks that
 * carry the row's key. The row does not keep the cue itself: edits go out through the callbacks,
 * and the owner passes times, confidence and problems back in through showTimes. The active and
 * low-confidence flags choose the frame in restyle, while the busy flag locks the controls and the
 * press on the row.
 */
#include "app/subtitles/ui/edit_align_cue_row.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/ui_scope.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {
namespace {

QLineEdit* timeField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    field->setFixedWidth(120);
    return field;
}

QToolButton* rowButton(const QIcon& icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

// QColor::name() leaves out the alpha, so translucent backgrounds are written this way. Dividing
// by 100.0 keeps the fraction: 16 becomes 0.16, where integer division would give 0.
QString colourText(const QColor& colour, int alphaPercent) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alphaPercent / 100.0);
}

}  // namespace

// Leaves the time fields, duration and confidence empty, so showTimes has to follow before the row
// is complete. The callbacks are invoked without a check and must all be usable.
EditAlignCueRow::EditAlignCueRow(const EditorCue& cue, Actions actions, QWidget* parent)
    : QFrame(parent), rowKey_(cue.rowKey), actions_(std::move(actions)) {
    // restyle uses this name as its style selector, so it must be set before the first restyle and
    // be unique to the row.
    setObjectName(QStringLiteral("cue-row-%1").arg(rowKey_));
    in_ = timeField(this);
    in_->setObjectName(QStringLiteral("cue-in-%1").arg(rowKey_));
    out_ = timeField(this);
    out_->setObjectName(QStringLiteral("cue-out-%1").arg(rowKey_));
    duration_ = new QLabel(this);
    confidence_ = new QLabel(this);
    // The text goes in before textChanged is connected, so filling the row is not reported as an
    // edit.
    text_ = new QPlainTextEdit(cue.text, this);
    text_->setObjectName(QStringLiteral("cue-text-%1").arg(rowKey_));
    text_->setFixedHeight(64);
    // Tab moves on to the next control instead of typing a tab character into the subtitle.
    text_->setTabChangesFocus(true);
    const AppPalette colours = paletteOf(this);
    jump_ = rowButton(QIcon(tintedPixmap(appIcon(QStringLiteral("media")), colours.textSecondaryColor(), 16)),
                      QStringLiteral("Jump the player to this cue"), this);
    fit_ = rowButton(glyphIcon(Glyph::ArrowRight, colours.textSecondaryColor(), 16),
                     QStringLiteral("Give this cue the on-screen time it needs to be read"), this);
    remove_ = rowButton(QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), colours.dangerTextColor(), 16)),
                        QStringLiteral("Delete this cue"), this);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->hide();

    auto* timesColumn = new QVBoxLayout;
    timesColumn->addWidget(in_);
    timesColumn->addWidget(out_);
    auto* facts = new QHBoxLayout;
    facts->addWidget(duration_);
    facts->addWidget(confidence_);
    facts->addStretch();
    timesColumn->addLayout(facts);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(jump_);
    buttons->addWidget(fit_);
    buttons->addWidget(remove_);
    auto* line = new QHBoxLayout;
    line->addLayout(timesColumn);
    line->addWidget(text_, 1);
    line->addLayout(buttons);
    // A press on the row jumps the player to the cue: the row's own text is
    // not selectable, so presses on it reach the row.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(line);
    layout->addWidget(problem_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new RowSelectionScope(false, content));

    // Fires on Enter or on leaving the field, not on each key, so a half-typed time is not
    // committed. The raw text is passed on; the receiver has to parse it and cope with bad input.
    connect(in_, &QLineEdit::editingFinished, this,
            [this] { actions_.commitTime(rowKey_, CueTimeField::in, in_->text()); });
    connect(out_, &QLineEdit::editingFinished, this,
            [this] { actions_.commitTime(rowKey_, CueTimeField::out, out_->text()); });
    // Unlike the times, the text is reported on every change, including one made by code.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { actions_.textEdited(rowKey_, text_->toPlainText()); });
    connect(jump_, &QToolButton::clicked, this, [this] { actions_.jump(rowKey_); });
    connect(fit_, &QToolButton::clicked, this, [this] { actions_.fit(rowKey_); });
    connect(remove_, &QToolButton::clicked, this, [this] { actions_.remove(rowKey_); });
    // Worked out here as well as in showTimes, so the first restyle already draws the right frame.
    // A cue without a confidence value never counts as low.
    lowConfidence_ = cue.confidence && *cue.confidence < kLowConfidence;
    restyle();
}

// Shows the cue's times with the offset added in by shownTime. The cue text is left alone, so a
// refresh does not disturb typing or move the cursor.
void EditAlignCueRow::showTimes(const EditorCue& cue, double offset, bool runsIntoNext) {
    const double start = shownTime(cue.start, offset);
    const double end = shownTime(cue.end, offset);
    // Setting text from code does not emit editingFinished, so refreshing the fields commits
    // nothing.
    in_->setText(formatCueTime(start));
    out_->setText(formatCueTime(end));
    // An end before the start shows as zero: 5.00 to 4.50 gives "0.00s", not a negative length.
    duration_->setText(QString::number(std::max(0.0, end - start), 'f', 2) + u's');
    lowConfidence_ = cue.confidence && *cue.confidence < kLowConfidence;
    if (cue.confidence) {
        confidence_->setText(QString::number(std::lround(*cue.confidence * 100)) + u'%');
        confidence_->setToolTip(lowConfidence_ ? QStringLiteral("Low generator confidence — check this line")
                                               : QStringLiteral("Generator confidence"));
        setTextTone(confidence_, lowConfidence_ ? TextTone::Warning : TextTone::Primary);
        QFont weight = confidence_->font();
        // Set in both directions, so the bold goes away again when the confidence is no longer
        // low.
        weight.setBold(lowConfidence_);
        confidence_->setFont(weight);
        confidence_->show();
    } else {
        confidence_->hide();
    }
    // One label serves both problems, and the cue's own error wins over the overlap warning.
    if (cue.error) {
        problem_->setText(*cue.error);
        setTextTone(problem_, TextTone::Error);
        problem_->show();
    } else if (runsIntoNext) {
        problem_->setText(QStringLiteral("Runs into the next cue — both will be on screen together."));
        setTextTone(problem_, TextTone::Warning);
        problem_->show();
    } else {
        problem_->hide();
    }
    restyle();
}

void EditAlignCueRow::setActive(bool active) {
    // Skips the restyle when nothing changed, since setting a style sheet makes Qt work out the
    // row's styling again.
    if (active_ == active) return;
    active_ = active;
    restyle();
}

void EditAlignCueRow::setBusy(bool busy) {
    busy_ = busy;
    for (QWidget* control : std::initializer_list<QWidget*>{in_, out_, text_, jump_, fit_, remove_}) {
        control->setEnabled(!busy);
    }
}

void EditAlignCueRow::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    // The frame itself stays enabled while busy, because setBusy disables only the controls, so
    // the press needs its own check.
    if (!busy_) actions_.jump(rowKey_);
}

void EditAlignCueRow::restyle() {
    const AppPalette palette = paletteOf(this);
    QString style;
    // The active look wins over low confidence: a row that is both gets the accent frame and
    // returns to the warning frame once inactive. The name selector limits the border and
    // background to the row, so its labels and fields do not inherit them.
    if (active_) {
        style = QStringLiteral("#%1 { border: 1px solid %2; border-radius: 6px; background: %3; }")
                    .arg(objectName(), palette.accentColor().name(), colourText(palette.accentColor(), 16));
    } else if (lowConfidence_) {
        style = QStringLiteral("#%1 { border: 1px solid %2; border-radius: 6px; background: %3; }")
                    .arg(objectName(), palette.warningTextColor().name(), colourText(palette.warningTextColor(), 8));
    } else {
        style = QStringLiteral("#%1 { border: 1px solid %2; border-radius: 6px; }")
                    .arg(objectName(), palette.borderColor().name());
    }
    setStyleSheet(style);
}

}  // namespace vlx
