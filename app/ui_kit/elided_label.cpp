#include "app/ui_kit/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

namespace vlx {

ElidedLabel::ElidedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent), fullText_(text), maxLines_(maxLines) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    relayout();
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    relayout();
}

void ElidedLabel::setMaxLines(int lines) {
    maxLines_ = std::max(0, lines);
    relayout();
}

QString ElidedLabel::elidedFor(int width, bool* elided) const {
    *elided = false;
    if (maxLines_ <= 0 || width <= 0) return fullText_;
    const QFontMetrics metrics(font());
    QString shown;
    const QStringList paragraphs = fullText_.split(u'\n');
    int linesLeft = maxLines_;
    for (qsizetype p = 0; p < paragraphs.size() && linesLeft > 0; ++p) {
        QTextLayout layout(paragraphs[p], font());
        layout.beginLayout();
        while (linesLeft > 0) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            --linesLeft;
            const QString piece = paragraphs[p].mid(line.textStart(), line.textLength());
            const bool moreInParagraph = line.textStart() + line.textLength() < paragraphs[p].size();
            const bool moreAfter = moreInParagraph || p + 1 < paragraphs.size();
            if (linesLeft == 0 && moreAfter) {
                *elided = true;
                shown += metrics.elidedText(piece.trimmed() + QStringLiteral("…"), Qt::ElideRight, width);
                break;
            }
            shown += piece;
        }
        layout.endLayout();
        if (linesLeft > 0 && p + 1 < paragraphs.size()) shown += u'\n';
    }
    return shown;
}

void ElidedLabel::relayout() {
    const QString shown = elidedFor(contentsRect().width(), &elided_);
    if (shown != text()) QLabel::setText(shown);
    updateGeometry();
}

int ElidedLabel::heightForWidth(int width) const {
    const int natural = QLabel::heightForWidth(width);
    if (maxLines_ <= 0) return natural;
    const int limit = QFontMetrics(font()).lineSpacing() * maxLines_ + contentsMargins().top() +
                      contentsMargins().bottom();
    return std::min(natural, limit);
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    return {std::min(hint.width(), 40), hint.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    relayout();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) relayout();
}

}  // namespace vlx
