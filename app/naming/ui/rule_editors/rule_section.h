#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;

namespace vlx {

class ElidedLabel;

// A collapsible section at the foot of a rule body: a clickable header (a
// chevron, an icon and one line of text) over its content, which the
// section's owner lays out.
class RuleSection : public QWidget {
    Q_OBJECT
public:
    // `name` prefixes the header's object name ("<name>-header").
    RuleSection(const QString& name, const QIcon& icon, bool expanded, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

    // The header's text, in the highlight colour or in the muted one.
    void setTitle(const QString& text, bool highlighted);
    QString title() const;
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();

    QIcon icon_;
    bool expanded_;
    bool highlighted_ = false;
    QWidget* header_;
    QLabel* chevron_;
    QLabel* iconLabel_;
    ElidedLabel* titleLabel_;
    QWidget* content_;
};

}  // namespace vlx
