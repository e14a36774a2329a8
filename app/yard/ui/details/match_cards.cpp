/*
 * Provides the framed card used for sections of a match page, and builds on it the card that
 * reports a content analysis. One test, whether the result names an episode with a confidence
 * above zero, decides that card's title, colour, icon and buttons. Extracted text and the log go
 * into sections that start closed. The user's answer leaves through two callbacks, which the
 * buttons copy, so the card does not depend on the caller's objects.
 */
#include "app/yard/ui/details/match_cards.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {

namespace {

// A collapsed section that opens to show selectable text in a fixed font.
void addCollapsedText(QVBoxLayout* body, const QString& title, const QString& text, const QString& name,
                      QWidget* owner) {
    // The toggle is named after the text it opens: "content-analysis-text" gets
    // "content-analysis-text-toggle".
    auto* expander = new QToolButton(owner);
    expander->setObjectName(name + QStringLiteral("-toggle"));
    expander->setText(title);
    expander->setCheckable(true);
    expander->setArrowType(Qt::RightArrow);
    expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    expander->setAutoRaise(true);
    auto* shown = new QLabel(text, owner);
    shown->setObjectName(name);
    // A label guesses the format by default, so text that looks like markup would be rendered
    // instead of shown as it is.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    shown->setFont(mono);
    shown->setVisible(false);
    QObject::connect(expander, &QToolButton::toggled, shown, [expander, shown](bool open) {
        expander->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        shown->setVisible(open);
    });
    body->addWidget(expander, 0, Qt::AlignLeft);
    body->addWidget(shown);
}

}  // namespace

MatchSectionCard::MatchSectionCard(const QString& title, const QString& subtitle, bool highlighted, QWidget* parent)
    : QFrame(parent) {
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    QLabel* heading = toneLabel(title, 14, TextTone::Primary, 600, this, false);
    heading->setObjectName(QStringLiteral("match-card-title"));
    head->addWidget(heading);
    // The stretch comes after this layout, so widgets put in it sit directly beside the title and
    // the free space stays at the far end.
    trailing_ = new QHBoxLayout;
    head->addLayout(trailing_);
    head->addStretch(1);
    column->addLayout(head);
    if (!subtitle.isEmpty()) column->addWidget(toneLabel(subtitle, 12, TextTone::Secondary, 400, this));
    // Filled by the caller through body(); it lies below the title row and the subtitle, if there
    // is one.
    body_ = new QVBoxLayout;
    column->addLayout(body_);
    if (highlighted) setTint(paletteOf(this).cautionTintColor());
}

// Uses the colour twice: nearly transparent as the fill (alpha 30 of 255, about 12%) and opaque as
// the border. For #c08000 the fill is #1ec08000 and the border #c08000. Another call replaces the
// earlier tint, since the whole style sheet is set anew.
void MatchSectionCard::setTint(const QColor& colour) {
    QColor fill = colour;
    fill.setAlpha(30);
    // The type selector keeps the tint off the card's children.
    setStyleSheet(QStringLiteral("vlx--MatchSectionCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(fill.name(QColor::HexArgb), colour.name()));
}

bool contentAnalysisFoundMatch(const ContentAnalysisResult& result) {
    // A missing season does not matter here, so such a result can still be accepted. An episode
    // with confidence 0 counts as not found.
    return result.episode.has_value() && result.confidence > 0;
}

QString contentAnalysisMatchLine(const ContentAnalysisResult& result) {
    // Numbers are not padded: season 2, episode 5 and a confidence of 0.874 give "S2E5 —
    // Confidence: 87%".
    const QString season = result.season ? QString::number(*result.season) : QStringLiteral("?");
    const QString episode = result.episode ? QString::number(*result.episode) : QStringLiteral("?");
    // The first arg() fills %1 and %2 together and leaves %3 for the second. The last percent sign
    // has no digit after it and stays as text.
    return QStringLiteral("S%1E%2 — Confidence: %3%")
        .arg(season, episode)
        .arg(static_cast<int>(std::lround(result.confidence * 100)));
}

MatchSectionCard* makeContentAnalysisCard(const ContentAnalysisResult& result, ContentAnalysisCardCalls calls,
                                          QWidget* parent) {
    const bool found = contentAnalysisFoundMatch(result);
    auto* card = new MatchSectionCard(
        found ? QStringLiteral("Episode match found") : QStringLiteral("No confident match"), QString(), false, parent);
    card->setObjectName(QStringLiteral("match-content-analysis"));
    const AppPalette palette = paletteOf(card);
    const QColor colour = found ? palette.successColor() : palette.cautionTintColor();
    // The card is created without the highlight because a found match needs the success colour,
    // which the flag cannot give.
    card->setTint(colour);
    auto* icon = new QLabel(card);
    icon->setPixmap(glyphPixmap(found ? Glyph::Check : Glyph::Info, colour, 16, card->devicePixelRatioF()));
    card->trailing()->addWidget(icon);
    QVBoxLayout* body = card->body();
    if (found) {
        QLabel* line = toneLabel(contentAnalysisMatchLine(result), 12, TextTone::Primary, 600, card);
        line->setObjectName(QStringLiteral("content-analysis-match"));
        body->addWidget(line);
        body->addWidget(toneLabel(QStringLiteral("Source: ") + result.source, 12, TextTone::Secondary, 400, card));
    }
    // Tests whether a text is present, not whether it has content, while the log below is left out
    // when it is empty.
    if (result.extractedText)
        addCollapsedText(body, QStringLiteral("Extracted text"), *result.extractedText,
                         QStringLiteral("content-analysis-text"), card);
    if (!result.debugLog.isEmpty())
        addCollapsedText(body, QStringLiteral("Analysis log"), result.debugLog, QStringLiteral("content-analysis-log"),
                         card);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton* made, const QString& name, const std::function<void()>& action) {
        made->setObjectName(name);
        // The action is copied into the handler because `calls` ends with this function, long
        // before a click. An empty action makes the button do nothing.
        QObject::connect(made, &QPushButton::clicked, card, [action] {
            if (action) action();
        });
        buttons->addWidget(made);
    };
    if (found) {
        button(new PrimaryButton(QStringLiteral("Accept match"), card), QStringLiteral("content-analysis-accept"),
               calls.accept);
        // Reject and Dismiss run the same callback; they differ in wording and object name.
        button(secondaryButton(QStringLiteral("Reject"), card), QStringLiteral("content-analysis-reject"), calls.close);
    } else {
        button(secondaryButton(QStringLiteral("Dismiss"), card), QStringLiteral("content-analysis-dismiss"),
               calls.close);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);
    return card;
}

}  // namespace vlx
