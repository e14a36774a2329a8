/*
 * Builds the widget trees of the Details and Tracks tabs for one media item. Both builders fill a
 * content widget section by section through the same small helpers, then wrap it in a scroll area
 * that belongs to the parent passed in. The item is read while the tab is being built, so a later
 * change of its status, type or tag shows only in a newly built tab. Text the user types goes
 * straight into the caller's session object, which therefore has to outlive the widgets. Button
 * clicks leave through callbacks copied into the connections, and the track list itself comes from
 * a hook that another area can fill.
 */
#include "app/yard/ui/details/item_details_tabs.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/details/item_details_rules.h"
#include "app/yard/media_item_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// A titled section of a tab; `beside` sits right of the title.
QVBoxLayout* addSection(QVBoxLayout* column, const QString& title, QWidget* beside = nullptr) {
    // The title label is created without a parent; it gets one when the row joins the column,
    // whose layout already sits on a widget.
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(toneLabel(title, 14, TextTone::Primary, 600, nullptr, false));
    if (beside) titleRow->addWidget(beside);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    // The body joins the column before it is filled, so widgets the caller adds later land in the
    // right section and are parented at once. Its bottom margin of 12 separates this section from
    // the next.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 12);
    column->addLayout(body);
    return body;
}

// Line edit that starts with the field's text and writes each user edit back to it. The field is
// held by reference, so it must live as long as the box. Since textEdited fires only for edits by
// the user, setText() or clear() from code leaves the field unchanged, and such a caller has to
// update it too.
QLineEdit* boundBox(QString& field, const QString& name, const QString& hint, QWidget* parent) {
    auto* box = new QLineEdit(field, parent);
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    QObject::connect(box, &QLineEdit::textEdited, box, [&field](const QString& text) { field = text; });
    return box;
}

// Puts a small caption above a control. Adding the control to this layout moves it from its
// earlier parent to the new piece, which is itself without a parent until the caller lays it out.
QWidget* labelled(const QString& caption, QWidget* control) {
    auto* piece = new QWidget;
    auto* column = new QVBoxLayout(piece);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(caption, 11, TextTone::Secondary, 400, piece, false));
    column->addWidget(control);
    return piece;
}

// With a resizable widget the content follows the viewport's width, so long texts have to wrap or
// be cut, as there is no horizontal bar. The scroll area takes ownership of the content.
QWidget* scrolling(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

void addNumbersSection(QVBoxLayout* column, const MediaItem& item, ItemDetailsSession& session,
                       const DetailsTabCalls& calls, QWidget* tab) {
    QVBoxLayout* body = addSection(column, QStringLiteral("Season / episode / part"));
    // Items of another type get an explanation instead of the boxes; numbers already in the
    // session are left as they are.
    if (item.type != YardItemType::Tv) {
        body->addWidget(toneLabel(QStringLiteral("Season and episode apply to TV items only. Choose \"Treat as TV\" "
                                                 "on the Match tab to use them."),
                                  12, TextTone::Secondary, 400, tab));
        return;
    }
    auto* row = new QHBoxLayout;
    QLineEdit* season = boundBox(session.season, QStringLiteral("details-season"), {}, tab);
    QLineEdit* episode = boundBox(session.episode, QStringLiteral("details-episode"), {}, tab);
    // This is a hint for on-screen keyboards, not a validator: letters can still be typed or
    // pasted, so readers of the session must cope with text that is no number.
    for (QLineEdit* box : {season, episode}) box->setInputMethodHints(Qt::ImhDigitsOnly);
    row->addWidget(labelled(QStringLiteral("Season"), season));
    row->addWidget(labelled(QStringLiteral("Episode"), episode));
    // The "1" is a placeholder only. If nothing is typed, session.part stays empty rather than
    // becoming "1".
    row->addWidget(labelled(QStringLiteral("Part"),
                            boundBox(session.part, QStringLiteral("details-part"), QStringLiteral("1"), tab)));
    body->addLayout(row);
    QPushButton* fill = secondaryButton(QStringLiteral("Fill name from S/E"), tab);
    fill->setObjectName(QStringLiteral("details-fill-name"));
    fill->setToolTip(QStringLiteral("Builds the new name from these numbers and opens the Rename tab"));
    QObject::connect(fill, &QPushButton::clicked, tab, calls.fillNameFromNumbers);
    body->addWidget(fill, 0, Qt::AlignLeft);
    body->addWidget(toneLabel(QStringLiteral("Used by the manual name and by Find episode on the Match tab."), 12,
                              TextTone::Secondary, 400, tab));
}

void addVersionTagSection(QVBoxLayout* column, const MediaItem& item, ItemDetailsSession& session,
                          const DetailsTabCalls& calls, QWidget* tab) {
    QVBoxLayout* body = addSection(column, QStringLiteral("Version tag"));
    auto* row = new QHBoxLayout;
    QLineEdit* box =
        boundBox(session.versionTag, QStringLiteral("details-version-tag"), QStringLiteral("e.g. Director's Cut"), tab);
    row->addWidget(box, 1);
    QPushButton* save = secondaryButton(QStringLiteral("Save tag"), tab);
    save->setObjectName(QStringLiteral("details-save-tag"));
    // The box is read at the moment of the click. The callbacks are captured by value because
    // `calls` refers to a parameter of makeDetailsTab that is gone by then.
    QObject::connect(save, &QPushButton::clicked, tab,
                     [box, calls] { calls.saveVersionTag(versionTagToStore(box->text())); });
    row->addWidget(save);
    // A missing tag and an empty one count the same: neither gets a clear button. The test uses
    // the item's stored tag, so typing "HEVC 4K" without saving does not bring the button up.
    if (!item.versionTag.value_or(QString()).isEmpty()) {
        auto* clear = new QToolButton(tab);
        clear->setObjectName(QStringLiteral("details-clear-tag"));
        clear->setIcon(glyphIcon(Glyph::Close, paletteOf(tab).textSecondaryColor(), 14));
        clear->setToolTip(QStringLiteral("Clear the version tag"));
        QObject::connect(clear, &QToolButton::clicked, tab, [box, &session, calls] {
            box->clear();
            // Clearing the box from code does not emit textEdited, so the session's copy is
            // emptied by hand; otherwise a rebuilt tab would show the old tag again. Both are
            // empty before the save callback runs.
            session.versionTag.clear();
            calls.saveVersionTag(std::nullopt);
        });
        row->addWidget(clear);
    }
    body->addLayout(row);
    body->addWidget(toneLabel(
        QStringLiteral("Optional. Label this file as a specific variant so the duplicate scanner treats it as an "
                       "intentional version rather than flagging it against other copies. Examples: \"Director's "
                       "Cut\", \"HEVC 4K\", \"Theatrical\"."),
        12, TextTone::Secondary, 400, tab));
}

}  // namespace

// `content` has no parent until scrolling() takes it at the end. The callbacks arrive by value and
// each connection keeps its own copy, so the buttons work after this function has returned.
QWidget* makeDetailsTab(const MediaItem& item, ItemDetailsSession& session, DetailsTabCalls calls,
                        bool applyingToRelated, QWidget* parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    auto* copy = new QToolButton(content);
    copy->setObjectName(QStringLiteral("details-copy-path"));
    copy->setIcon(glyphIcon(Glyph::Copy, paletteOf(parent).textSecondaryColor(), 14));
    copy->setToolTip(QStringLiteral("Copy the full path"));
    // The path is copied into the lambda because `item` is a reference that need not outlive this
    // call.
    QObject::connect(copy, &QToolButton::clicked, content, [content, path = item.originalPath] {
        copyToClipboardWithNotice(content, path, QStringLiteral("full path"));
    });
    QVBoxLayout* original = addSection(column, QStringLiteral("Original file"), copy);
    for (auto [text, size, tone] :
         {std::tuple{item.fileName, 12, TextTone::Primary}, std::tuple{item.originalPath, 11, TextTone::Muted}}) {
        QLabel* line = toneLabel(text, size, tone, 400, content);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        original->addWidget(line);
    }

    if (item.status == YardStatus::VersionConflict) {
        QVBoxLayout* conflict = addSection(column, QStringLiteral("Version conflict"));
        conflict->addWidget(
            toneLabel(QStringLiteral("Another version of this episode already exists where this file would go."), 12,
                      TextTone::Accent, 400, content));
        // The panel is optional: with no callback set, the sentence above stands alone.
        if (calls.versionConflictPanel) conflict->addWidget(calls.versionConflictPanel(content));
    }
    addNumbersSection(column, item, session, calls, content);
    addVersionTagSection(column, item, session, calls, content);

    // The ring exists only if the tab is built while a run is in progress, so the start and end of
    // a run show up only after a rebuild. addSection skips a null ring.
    ProgressRing* ring = applyingToRelated ? new ProgressRing(14, 2, content) : nullptr;
    QVBoxLayout* related = addSection(column, QStringLiteral("Related files"), ring);
    QPushButton* apply = secondaryButton(QStringLiteral("Apply show to related files…"), content);
    apply->setObjectName(QStringLiteral("details-apply-related"));
    // Disabled during a run as well, so a second one cannot be started from here.
    apply->setEnabled(canApplyShowToRelated(item) && !applyingToRelated);
    QObject::connect(apply, &QPushButton::clicked, content, calls.applyShowToRelated);
    related->addWidget(apply, 0, Qt::AlignLeft);
    related->addWidget(toneLabel(relatedFilesNote(item), 12, TextTone::Secondary, 400, content));

    QPushButton* remove = secondaryButton(QStringLiteral("Remove from Switching Yard"), content);
    remove->setObjectName(QStringLiteral("details-remove"));
    remove->setIcon(glyphIcon(Glyph::Close, paletteOf(parent).dangerTextColor(), 14));
    remove->setToolTip(
        QStringLiteral("Remove this item from the Switching Yard (asks first). The file is not deleted."));
    setTextTone(remove, &AppPalette::dangerTextColor);
    // No question is asked here; the confirmation the tooltip promises is left to the callback.
    QObject::connect(remove, &QPushButton::clicked, content, calls.removeItem);
    column->addWidget(remove, 0, Qt::AlignLeft);
    column->addStretch(1);
    return scrolling(content, parent);
}

// The hook is a function-local static, created on first use, so code that fills it during static
// initialization does not depend on the order of source files. Every caller gets the same object
// by reference.
AreaHook<QWidget*(const QString& path, QWidget* parent)>& tracksPanelHook() {
    static AreaHook<QWidget*(const QString& path, QWidget* parent)> hook;
    return hook;
}

QWidget* makeTracksTab(const MediaItem& item, std::function<void()> compare, QWidget* parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    QVBoxLayout* tracks = addSection(column, QStringLiteral("Audio & subtitle tracks"));
    tracks->addWidget(toneLabel(QStringLiteral("What the file carries. Change what is kept from Corvanta → Tracks."),
                                12, TextTone::Secondary, 400, content));
    // A null result from the hook leads to a plain note in place of the list, and the Compare
    // section below is built either way.
    if (QWidget* panel = tracksPanelHook()(item.originalPath, content)) {
        tracks->addWidget(panel);
    } else {
        QLabel* absent = toneLabel(QStringLiteral("The list of tracks is not available in this version."), 12,
                                   TextTone::Muted, 400, content);
        absent->setObjectName(QStringLiteral("tracks-not-available"));
        tracks->addWidget(absent);
    }

    QVBoxLayout* compareSection = addSection(column, QStringLiteral("Compare"));
    auto* row = new QHBoxLayout;
    // An item that compares with its clash gets the prominent button, others the secondary one;
    // the object name and the callback are the same for both.
    QPushButton* button = comparesWithClash(item) ? new PrimaryButton(tracksCompareLabel(item), content)
                                                  : secondaryButton(tracksCompareLabel(item), content);
    button->setObjectName(QStringLiteral("tracks-compare"));
    QObject::connect(button, &QPushButton::clicked, content, std::move(compare));
    row->addWidget(button);
    row->addWidget(toneLabel(contentHashNote(item), 11, TextTone::Muted, 400, content), 1);
    compareSection->addLayout(row);
    compareSection->addWidget(toneLabel(tracksCompareText(item), 12, TextTone::Secondary, 400, content));
    column->addStretch(1);
    return scrolling(content, parent);
}

}  // namespace vlx
