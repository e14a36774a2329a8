#pragma once

#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QDialog;
class QLabel;
class QShortcut;

namespace vlx {

class SelectableTextArea;
class SelectionOverlayHost;

// The app-wide bookkeeping of selectable text: the live areas, the one area
// (and label) whose selection is current, and the open copy menu. One per
// process, made on first use; it watches label events application-wide so
// that every label inside an area can be selected and copied.
class SelectionRegistry : public QObject {
    Q_OBJECT
public:
    static SelectionRegistry& instance();

    const QSet<SelectableTextArea*>& areas() const { return areas_; }
    SelectableTextArea* owner() const { return owner_; }
    QLabel* ownerLabel() const { return ownerLabel_; }
    QString selectedText() const;
    // Copies the current selection to the clipboard; false when there is none.
    bool copySelection();
    // A page, dialog or flyout opened: open copy menus close, selections stay.
    void routePushed();
    // Opens the copy menu for the current selection at a global point.
    void openCopyMenu(const QPoint& globalAnchor);
    QMenu* openMenu() const { return menu_; }

    void add(SelectableTextArea* area);
    void remove(SelectableTextArea* area);
    // The app's root host; its area also takes the text of windows opened on
    // the main window.
    void setRootHost(SelectionOverlayHost* host);
    SelectableTextArea* rootAreaOf(const QWidget* topLevel) const;

Q_SIGNALS:
    void ownerChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SelectionRegistry();
    void labelSelectionChanged(QLabel* label);
    void setOwner(SelectableTextArea* area, QLabel* label);

    QSet<SelectableTextArea*> areas_;
    QPointer<SelectableTextArea> owner_;
    QPointer<QLabel> ownerLabel_;
    QPointer<QMenu> menu_;
    QPointer<SelectionOverlayHost> rootHost_;
};

// Makes the text of every label below it selectable with the mouse and
// copyable with Ctrl+C or its copy menu. Select-all never selects the window.
// The selection colour is the theme accent at 35 % opacity.
class SelectableTextArea : public QWidget {
    Q_OBJECT
public:
    explicit SelectableTextArea(QWidget* child, QWidget* parent = nullptr);
    ~SelectableTextArea() override;

    // Whether a label below this area joins it: no non-selectable row scope,
    // no button and nothing that shows the pointing hand (a press acts on
    // it) stands between them.
    bool adopts(const QLabel* label) const;
    // Gives (or takes away) selection to every label below.
    void refresh();

private:
    void restyle();

    QShortcut* copy_;
};

// The app's root selection host: a selectable area around the whole content.
// Dialogs opened while it exists close any open copy menu.
class SelectionOverlayHost : public QWidget {
    Q_OBJECT
public:
    explicit SelectionOverlayHost(QWidget* child, QWidget* parent = nullptr);
    SelectableTextArea* area() const { return area_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCopyShortcut(QDialog* dialog);

    SelectableTextArea* area_;
};

// Decides whether the labels of a list row join the surrounding selectable
// area (then they can be selected) or stay out (then presses act on the row).
class RowSelectionScope : public QWidget {
    Q_OBJECT
public:
    RowSelectionScope(bool selectable, QWidget* child, QWidget* parent = nullptr);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);

private:
    bool selectable_;
};

// The context menu of a selection: one "Copy" entry with the shortcut text
// "Ctrl+C", placed 8 right and 8 below the anchor.
QMenu* showCopyContextMenu(const QPoint& globalAnchor, std::function<void()> onCopy, QWidget* parent = nullptr);

// Puts "Copy selected text" and a separator first in a row's context menu when
// some area holds a selection; nothing otherwise. Yields whether it added them.
bool addCopySelectionMenuItems(QMenu* menu);

}  // namespace vlx
