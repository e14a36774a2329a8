#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace vlx {

// The kept languages of one kind as chips in order (the first marked
// "default"), a drop-down of the languages that can be added, and the help
// text, or a warning while nothing is kept. Every change goes to `changed`
// with the whole new list; the owner sets the list and the offer back.
class TrackLanguagePicker : public QWidget {
    Q_OBJECT
public:
    TrackLanguagePicker(const QString& title, const QString& kindNoun, const QString& help,
                        std::function<void(const QStringList&)> changed, QWidget* parent = nullptr);

    void showLanguages(const QStringList& kept, const QStringList& offered);

private:
    QWidget* chipFor(const QString& code, int position);

    QString kindNoun_;
    QString help_;
    std::function<void(const QStringList&)> changed_;
    QStringList kept_;
    QHBoxLayout* chips_ = nullptr;
    QComboBox* offer_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace vlx
