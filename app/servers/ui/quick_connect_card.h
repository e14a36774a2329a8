#pragma once

#include "app/servers/quick_connect.h"

#include <QPushButton>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace vlx::servers {

// One server type of the quick connect grid: its icon, label and an arrow.
class ServerTypeCard : public QPushButton {
    Q_OBJECT
public:
    explicit ServerTypeCard(const QuickConnectType& type, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Connects one media server in a few steps: a type from the grid, a label,
// the address and the token, then "Test & save". The owner tests and saves
// and answers, later, whether the server was connected.
class QuickConnectCard : public QWidget {
    Q_OBJECT
public:
    using Connect = std::function<void(const QuickConnectRequest&, std::function<void(bool connected)> answer)>;

    explicit QuickConnectCard(Connect onConnect, QWidget* parent = nullptr);

    const QuickConnectForm& form() const { return form_; }
    bool busy() const { return busy_; }
    QList<ServerTypeCard*> typeCards() const { return cards_; }
    QLabel* panelTitle() const { return title_; }
    // The chosen type's icon before the title.
    QLabel* panelIcon() const { return icon_; }
    QPushButton* pickAnotherLink() const { return pickAnother_; }
    QLineEdit* labelField() const { return label_; }
    QLineEdit* urlField() const { return url_; }
    QLineEdit* tokenField() const { return token_; }
    QPushButton* saveButton() const { return save_; }

private:
    void refresh();
    void showTypeIcon();
    void testAndSave();

    Connect connect_;
    QuickConnectForm form_;
    bool busy_ = false;
    QStackedLayout* stack_;
    QList<ServerTypeCard*> cards_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* tokenCaption_;
    QLabel* tokenHelp_;
    QPushButton* pickAnother_;
    QLineEdit* label_;
    QLineEdit* url_;
    QLineEdit* token_;
    QPushButton* save_;
    QWidget* ring_;
};

}  // namespace vlx::servers
