#pragma once

#include "app/yard/enrichment/enrichment_parts.h"

#include <QFrame>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vlx {

// A card of the Match tab: a bold title with room beside it, an optional
// subtitle, then the body. A highlighted card is tinted amber to ask for
// attention.
class MatchSectionCard : public QFrame {
    Q_OBJECT
public:
    MatchSectionCard(const QString& title, const QString& subtitle, bool highlighted, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }
    // Beside the title, right-aligned.
    QHBoxLayout* trailing() const { return trailing_; }
    void setTint(const QColor& colour);

private:
    QVBoxLayout* body_;
    QHBoxLayout* trailing_;
};

// What the content analysis of the file found, with the user's answer:
// "Accept match" and "Reject" for a confident episode, else "Dismiss".
struct ContentAnalysisCardCalls {
    std::function<void()> accept;
    std::function<void()> close;
};

// Whether the result names an episode with some confidence.
bool contentAnalysisFoundMatch(const ContentAnalysisResult& result);
// "S<season>E<episode> — Confidence: <p>%", a missing season as "?".
QString contentAnalysisMatchLine(const ContentAnalysisResult& result);

MatchSectionCard* makeContentAnalysisCard(const ContentAnalysisResult& result, ContentAnalysisCardCalls calls,
                                          QWidget* parent);

}  // namespace vlx
