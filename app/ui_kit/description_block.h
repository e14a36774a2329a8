#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace vlx {

class ElidedLabel;
class LinkButton;

// The description of a film or episode in its details panel: at most
// `collapsedLines` lines ending with an ellipsis, all of it when expanded. Texts longer than
// 240 characters get a "Show more" / "Show less" link under them; an empty
// text says how a description comes. The panel keeps the flag "expanded":
// the block starts from it and reports each flip.
class DescriptionBlock : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedLines = 4;
    static constexpr qsizetype kLinkAfterCharacters = 240;

    DescriptionBlock(const QString& text, bool expanded, std::function<void(bool)> onExpandedChanged,
                     QWidget* parent = nullptr, int collapsedLines = kCollapsedLines);

    static QString emptyText();

    bool isExpanded() const { return expanded_; }
    // Null while the text is empty.
    ElidedLabel* textLabel() const { return text_; }
    // Null while the text is empty or short.
    LinkButton* link() const { return link_; }
    // Null while there is a text.
    QLabel* emptyLabel() const { return empty_; }

private:
    void showExpanded();

    bool expanded_;
    int collapsedLines_;
    std::function<void(bool)> onExpandedChanged_;
    ElidedLabel* text_ = nullptr;
    LinkButton* link_ = nullptr;
    QLabel* empty_ = nullptr;
};

}  // namespace vlx
