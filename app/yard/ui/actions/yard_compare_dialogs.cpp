/*
 * Offers two lists of candidate files under one search field and hands the chosen one out through
 * a signal. The lists arrive complete with the constructor and stay unchanged; an edit of the
 * search text makes redraw() filter both again and rebuild the rows through addFiles(). A click on
 * a row closes the dialog first and then emits the file, so a caller learns the choice by
 * connecting to chosen().
 */
#include "app/yard/ui/actions/yard_compare_dialogs.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kChooserWidth = 520;

}  // namespace

YardFileChooser::YardFileChooser(MediaItem current, RelatedFileLists lists, QWidget* parent)
    : QDialog(parent), current_(std::move(current)), lists_(std::move(lists)) {
    setObjectName(QStringLiteral("yard-file-chooser"));
    setWindowTitle(QStringLiteral("Select file to compare"));
    const QWidget* window = parent ? parent->window() : nullptr;
    // Four fifths of the window's width, kept within 240 to 520: a window 600 wide gives 480, one
    // 1000 wide gives 520. Without a parent it is 520.
    setFixedWidth(std::clamp(window ? window->width() * 4 / 5 : kChooserWidth, 240, kChooserWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("compare-search"));
    search_->setPlaceholderText(QStringLiteral("Search by file name…"));
    column->addWidget(search_);

    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setSpacing(6);
    auto* pane = new ScrollPane(list_, this);
    // Three fifths of the window's height, up to 420: a height of 600 gives 360, while 800 would
    // give 480 and gets 420.
    pane->setFixedHeight(window ? std::min(420, window->height() * 3 / 5) : 420);
    column->addWidget(pane);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    connect(search_, &QLineEdit::textChanged, this, &YardFileChooser::redraw);
    redraw();
}

void YardFileChooser::addFiles(const std::vector<MediaItem>& files) {
    for (const MediaItem& file : files) {
        const QString note = lists_.sameBytes.contains(file.id) ? QStringLiteral("Exact file match (same content)")
                                                                : QStringLiteral("Different content");
        auto* button = new QPushButton(file.fileName + u'\n' + note);
        button->setObjectName(QStringLiteral("compare-file-%1").arg(file.id));
        button->setFlat(true);
        button->setToolTip(file.fileName);
        button->setStyleSheet(QStringLiteral("text-align: left;"));
        // The file is captured by value because the vector it comes from is local to redraw() and
        // gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, file] {
            // Closing first means that a directly connected slot, which may open another dialog,
            // finds this one already hidden.
            accept();
            Q_EMIT chosen(file);
        });
        rows_->addWidget(button);
    }
}

void YardFileChooser::redraw() {
    // The rows are deleted along with their layout items, since takeAt() hands over the item and
    // leaves its widget alive.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString query = search_->text();
    const std::vector<MediaItem> related = filesMatching(lists_.related, query);
    const std::vector<MediaItem> others = filesMatching(lists_.others, query);
    auto heading = [this](const QString& text) {
        QLabel* label = toneLabel(text, 13, TextTone::Secondary, 600);
        label->setObjectName(QStringLiteral("compare-heading"));
        rows_->addWidget(label);
    };
    if (!related.empty()) {
        heading(QStringLiteral("Related files"));
        addFiles(related);
    }
    if (!others.empty()) {
        heading(related.empty() ? QStringLiteral("No related files — other files of this type")
                                : QStringLiteral("Other files"));
        addFiles(others);
    }
    if (related.empty() && others.empty()) {
        QLabel* none =
            toneLabel(QStringLiteral("No files match \"%1\".").arg(query.trimmed().toLower()), 13, TextTone::Muted);
        none->setObjectName(QStringLiteral("compare-none"));
        none->setAlignment(Qt::AlignCenter);
        rows_->addWidget(none);
    }
    rows_->addStretch(1);
}

}  // namespace vlx
