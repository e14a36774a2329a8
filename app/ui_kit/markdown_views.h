#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/markdown_blocks.h"

#include <optional>

#include <QScrollArea>
#include <QWidget>

class QVBoxLayout;

namespace vlx {

// Rich text for one line, built only from escaped text: markup written in the
// line is shown as typed, never interpreted. Colours and sizes as the two
// renderers use them.
QString changelogInlineText(const QString& line, const AppPalette& palette, double fontPixelSize);
QString markdownInlineText(const QString& line, const AppPalette& palette, double fontPixelSize);

// The release notes of the What's new dialog: second- and third-level
// headings and bullets in a scrolling column. Font sizes follow the
// responsive scale.
class ChangelogView : public QScrollArea {
    Q_OBJECT
public:
    explicit ChangelogView(const QString& text, QWidget* parent = nullptr);

private:
    void rebuild();

    QString text_;
    QWidget* column_;
    // What the last build used; a resize that changes neither skips the rebuild.
    std::optional<AppPalette> builtPalette_;
    double builtWidthScale_ = 0;
    double builtHeightScale_ = 0;
};

// A long document (licence, terms): headings, bullets, rules, gaps and
// paragraphs in a column at fixed sizes; the caller puts it into a scroll view.
class MarkdownDocumentView : public QWidget {
    Q_OBJECT
public:
    explicit MarkdownDocumentView(const QString& text, QWidget* parent = nullptr);

private:
    void rebuild();

    QString text_;
    std::optional<AppPalette> builtPalette_;
};

}  // namespace vlx
