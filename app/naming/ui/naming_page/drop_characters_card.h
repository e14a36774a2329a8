#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vlx {

class SettingsStore;

// "Characters to drop": one box per group of characters, a field for any
// other characters, and the example name before and after. Every change
// stores the whole set at once through `store`, which calls its second
// argument once the store has ended.
class DropCharactersCard : public QWidget {
    Q_OBJECT
public:
    using Store = std::function<void(const QString& characters, std::function<void()> stored)>;

    DropCharactersCard(const SettingsStore& settings, Store store, QWidget* parent = nullptr);

    // Shows the stored set again. The field keeps its own text.
    void refresh();

private:
    void storeCharacters(const QString& characters);

    const SettingsStore& settings_;
    Store store_;
    // The set as this card last stored it, until every store it started has
    // ended: a quick second change builds on the first, not on the set the
    // store had before.
    QString characters_;
    int storing_ = 0;
    std::vector<QCheckBox*> groups_;
    QLineEdit* other_;
    QLabel* after_;
};

}  // namespace vlx
