#pragma once

#include "app/core/guarded_continuation.h"
#include "app/shell/help_topics.h"
#include "app/shell/settings_categories.h"

#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QStackedWidget;
class QVBoxLayout;

namespace vlx {

// A help article's link to a settings page: a text button that opens the
// settings window at that category.
class HelpSettingsLink : public QPushButton {
    Q_OBJECT
public:
    HelpSettingsLink(const QString& label, SettingsCategory category, QWidget* parent = nullptr);
    SettingsCategory category() const { return category_; }

private:
    SettingsCategory category_;
};

// The help page of one topic. "This install" lists the application's
// folders under its article, read with `runInBackground` (without one the
// article stands alone).
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(HelpTopic topic, BackgroundRunner runInBackground = {}, QWidget* parent = nullptr);
    HelpTopic topic() const { return topic_; }

private:
    HelpTopic topic_;
};

// One row of the topic list: the topic's icon and title, highlighted when selected.
class HelpTopicRow : public QWidget {
    Q_OBJECT
public:
    HelpTopicRow(HelpTopic topic, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    // The topic's own icon the row shows.
    QString iconName() const { return iconName_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString iconName_;
    bool selected_;
    std::function<void()> onTap_;
};

// The in-app help: the topics this build has articles for, and the selected
// topic's page.
class HelpScreen : public QWidget {
    Q_OBJECT
public:
    explicit HelpScreen(BackgroundRunner runInBackground = {}, QWidget* parent = nullptr);

    HelpTopic selectedTopic() const { return selected_; }
    void selectTopic(HelpTopic topic);
    HelpViewer* viewer() const;

private:
    void rebuildList();

    BackgroundRunner runInBackground_;
    HelpTopic selected_ = HelpTopic::GettingStarted;
    QVBoxLayout* list_;
    QStackedWidget* pages_;
};

// The help in its own window over the context's window.
void openHelp(QWidget* context, BackgroundRunner runInBackground = {});

}  // namespace vlx
