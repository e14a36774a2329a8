#pragma once

#include <QLayout>
#include <QList>

namespace vlx {

// Lays its widgets out left to right and wraps them onto further lines when
// the width runs out, each item centred on its line (at its top when its
// alignment says Qt::AlignTop) and as tall as its width needs. Bars of controls (the
// selection bar, the quick-action bar, the search-and-filter bar) stand in
// one, so that narrow windows keep every control.
class WrappingRowLayout : public QLayout {
public:
    explicit WrappingRowLayout(QWidget* parent = nullptr);
    ~WrappingRowLayout() override;

    void setItemSpacing(int spacing);
    void setLineSpacing(int spacing);
    void insertWidget(int index, QWidget* widget);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (or only measures when `place` is false);
    // yields the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int itemSpacing_ = 8;
    int lineSpacing_ = 6;
};

}  // namespace vlx
