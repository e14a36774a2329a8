// The settings dialogs of the look-up and smart rename steps.
#include "app/automation/ui/pipelines/step_settings_dialogs.h"
#include "app/ui_kit/choice_controls.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each preset of the naming-preset picker shows, under its label, the name
// its format gives an episode; "Use library default" shows none.
TEST(StepSettingsDialogs, ThePresetPickerShowsTheNameEachPresetGives) {
    struct Case {
        QString presetLabel;
        QString example;
    };
    const std::vector<Case> cases{
        {u"Use library default"_s, QString()},
        {u"Plex Standard"_s, u"Example Show - S01E02 - Episode Title.mkv"_s},
        {u"Plex Dots (Scene)"_s, u"example.show.S01E02.episode.title.mkv"_s},
        {u"Jellyfin"_s, u"Example Show - S01E02 - Episode Title.mkv"_s},
        {u"Windows (Spaces)"_s, u"Example Show S01E02 Episode Title.mkv"_s},
    };
    using Opener = void (*)(QWidget*, const Json&, SettingsAnswer);
    // Both dialogs share one signature, so the same checks run on each, every round with a window
    // and an opener of its own.
    for (const auto& [name, open] : {std::pair<const char*, Opener>{"look-up", &editLookupStepSettings},
                                     std::pair<const char*, Opener>{"rename", &editRenameStepSettings}}) {
        SCOPED_TRACE(name);
        auto window = std::make_unique<QWidget>();
        window->show();
        // The opener returns no dialog and the answer it would pass on is dropped, so the dialog
        // has to be found among the window's children.
        open(window.get(), Json::object(), [](std::optional<Json>) {});
        QDialog* dialog = nullptr;
        // The single equals sign is meant: each try stores the child found, so `dialog` is set
        // once the wait succeeds.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (dialog = window->findChild<QDialog*>()) && dialog->isVisible(); }, 5000));
        AppComboBox* picker = nullptr;
        for (AppComboBox* box : dialog->findChildren<AppComboBox*>()) {
            // A dialog can hold several combo boxes; the naming picker is known by this entry, as
            // findText() gives -1 where a text is missing.
            if (box->findText(u"Use library default"_s) >= 0) picker = box;
        }
        ASSERT_NE(picker, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.presetLabel.toStdString());
            const int index = picker->findText(c.presetLabel);
            ASSERT_GE(index, 0);
            // An item without a description yields an invalid QVariant, whose toString() is empty
            // and so equals the QString() of the first case.
            EXPECT_EQ(picker->itemData(index, kComboDescriptionRole).toString(), c.example);
        }
        dialog->reject();
    }
}

}  // namespace
}  // namespace vlx
