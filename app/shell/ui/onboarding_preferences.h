#pragma once

#include "app/shell/app_controller.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QCheckBox;
class QHBoxLayout;
class QSpinBox;

namespace vlx {

class AppearanceControls;
class SegmentedChoice;

// A question answered by clicking one of a few choice cards.
class ChoiceCardRow : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString value;
        QString title;
        QString subtitle;
        QIcon icon;
    };

    ChoiceCardRow(QList<Option> options, QString selected, std::function<void(const QString&)> onChanged,
                  QWidget* parent = nullptr);

    QString selected() const { return selected_; }
    void select(const QString& value);

private:
    void rebuild();

    QList<Option> options_;
    QString selected_;
    std::function<void(const QString&)> onChanged_;
    QHBoxLayout* row_;
};

// The crash-report choice first-run setup starts from: `offered` only where
// crash reports can be sent; `on` is the stored choice, kept as it is when
// the choice is not offered.
struct CrashReportOffer {
    bool offered = false;
    bool on = false;
};

// The preferences of first-run setup: where Velmora runs, how it looks titles
// up, how files are named, how it looks, what it may report and the trash.
// Appearance changes show at once.
class OnboardingPreferences : public QWidget {
    Q_OBJECT
public:
    // `updateChannel` is the stored channel ("stable" or "beta"), preselected.
    explicit OnboardingPreferences(const QString& updateChannel = QStringLiteral("stable"),
                                   CrashReportOffer crashReports = {}, QWidget* parent = nullptr);

    const FirstRunChoices& choices() const { return choices_; }

    ChoiceCardRow* installationChoice() const { return installation_; }
    ChoiceCardRow* lookupChoice() const { return lookups_; }
    AppearanceControls* appearance() const { return appearance_; }

private:
    QWidget* namingSection();
    QWidget* appearanceSection();
    QWidget* privacySection(bool offerCrashReports);
    QWidget* updatesSection();
    QWidget* trashSection();

    FirstRunChoices choices_;
    ChoiceCardRow* installation_ = nullptr;
    ChoiceCardRow* lookups_ = nullptr;
    AppearanceControls* appearance_ = nullptr;
    SegmentedChoice* tvLayout_ = nullptr;
};

}  // namespace vlx
