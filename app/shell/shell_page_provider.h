#pragma once

#include <QObject>
#include <QString>

namespace vlx {

// The heading a home-shell page stands under in the navigation pane, by the
// page's position (`navigationIndexOfPage`): the library pages, "Insights"
// and "Manage".
QString shellPageGroup(int pageIndex);

// The page the home shell shows: a position of `navigationIndexOfPage`, or
// kHome for the home view. Setting it switches the home shell to that page.
class ShellPageProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kHome = -1;

    using QObject::QObject;

    int selectedPage() const { return selected_; }
    void setSelectedPage(int index);
    // Selects the page of that name; false when no page has it.
    bool selectPageNamed(const QString& name);

Q_SIGNALS:
    void changed(int index);

private:
    int selected_ = kHome;
};

}  // namespace vlx
