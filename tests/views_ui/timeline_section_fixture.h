#pragma once

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vlx::test {

// A dashboard section drawn as the view draws it: a window standing for the
// view, the services, the figures and the states that outlive a redraw. A
// redraw the section asks for is counted; `draw` builds the section again.
class DashboardSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        view = std::make_unique<QWidget>();
        view->resize(900, 1200);
        installUiScope(view.get(), nullptr, nullptr);
        new QVBoxLayout(view.get());
        NoticeHost::of(view.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
        services.settings = settings.get();
        services.clock = &clock;
        services.runInBackground = threads.runner();
    }
    void TearDown() override {
        threads.close();
        view.reset();
        if (services.database) (void)closeLibraryDatabase(services.database);
    }

    void openDatabase() {
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        services.database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    }

    // Builds the section into the window in place of the one before.
    QWidget* draw(const DashboardSectionBuilder& builder) {
        delete section;
        DashboardSectionContext context{services, figures, states, view.get(), {}, {}, [this] { ++redraws; }, {}};
        section = builder(context);
        if (section) {
            view->layout()->addWidget(section);
            view->show();
        }
        return section;
    }

    template <class T>
    T* child(const QString& name) const {
        return section ? section->findChild<T*>(name) : nullptr;
    }

    QStringList noticeTitles() const {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(view.get())->bars()) titles << bar->title();
        return titles;
    }

    // The severity of the notice bar with this title, or none.
    std::optional<NoticeSeverity> noticeSeverity(const QString& title) const {
        for (NoticeBar* bar : NoticeHost::of(view.get())->bars())
            if (bar->title() == title) return bar->severity();
        return std::nullopt;
    }

    QTemporaryDir dir;
    ManualClock clock;
    BackgroundThreads threads;
    std::unique_ptr<SettingsStore> settings;
    DashboardServices services;
    DashboardFigures figures;
    DashboardSectionStates states;
    std::unique_ptr<QWidget> view;
    QPointer<QWidget> section;
    int redraws = 0;
};

// The values of one bar set of a chart's first bar series, by set name.
inline std::vector<double> barValues(const QChart* chart, const QString& setName) {
    for (QAbstractSeries* series : chart->series()) {
        auto* bars = qobject_cast<QAbstractBarSeries*>(series);
        if (!bars) continue;
        for (QBarSet* set : bars->barSets()) {
            if (set->label() != setName) continue;
            std::vector<double> values;
            for (int i = 0; i < set->count(); ++i) values.push_back(set->at(i));
            return values;
        }
    }
    return {};
}

// The labels of a chart's axis on one side, as read (invisible suffixes removed).
inline QStringList axisLabels(const QChart* chart, Qt::Alignment side) {
    for (QAbstractAxis* axis : chart->axes()) {
        auto* categories = qobject_cast<QCategoryAxis*>(axis);
        if (!categories || axis->alignment() != side) continue;
        QStringList labels = categories->categoriesLabels();
        for (QString& label : labels) label.remove(QChar(0x200B));
        return labels;
    }
    return {};
}

}  // namespace vlx::test
