#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;

namespace vlx {

class WrappingRowLayout;

// An ordered choice of languages: a chip per chosen code (the first accented
// and marked "default"; the others can move to the front; each can go), a
// drop-down of the offered codes not chosen yet, and a help line that warns
// when nothing is chosen. Every change hands the whole new list to `changed`;
// the picker shows what `setChosen` last gave it.
class LanguagePicker : public QWidget {
    Q_OBJECT
public:
    LanguagePicker(const QString& title, const QString& helpText, const QString& kindWord, QStringList chosen,
                   QStringList offered, std::function<void(const QStringList&)> changed, QWidget* parent = nullptr);

    void setChosen(const QStringList& chosen);
    // The codes the drop-down may offer (those not chosen); the list keeps its choice.
    void setOffered(const QStringList& offered);
    const QStringList& chosen() const { return chosen_; }
    QComboBox* addBox() const { return add_; }
    QLabel* helpLine() const { return help_; }

private:
    void rebuild();
    void hand(const QStringList& changed);

    QString helpText_;
    QString kindWord_;
    QStringList chosen_;
    QStringList offered_;
    std::function<void(const QStringList&)> changed_;
    QWidget* chipsHost_ = nullptr;
    WrappingRowLayout* chips_ = nullptr;
    QComboBox* add_ = nullptr;
    QLabel* help_ = nullptr;
};

}  // namespace vlx
