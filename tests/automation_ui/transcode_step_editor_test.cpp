// The transcode step's editor offscreen: the profiles it offers before and
// after the graphics report, and the settings "Save" closes with.
#include "app/automation/ui/pipelines/transcode_step_editor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Builds a profile with just the fields these tests rely on. A negative id marks it as built-in,
// so -1 is shown with "(built-in)" and 7 is not; a codec of nullopt means the profile names no
// target codec.
TranscodeProfile editorProfile(qint64 id, const QString& name, std::optional<QString> codec) {
    TranscodeProfile profile;
    profile.id = id;
    profile.name = name;
    profile.isBuiltIn = id < 0;
    profile.targetVideoCodec = std::move(codec);
    return profile;
}

TEST(TranscodeStepEditorTest, ProfilesThisComputerCannotEncodeLeaveOnceTheReportCame) {
    TranscodeStepEditorFacts facts;
    facts.profiles = {editorProfile(-1, u"Streaming"_s, std::nullopt), editorProfile(7, u"Tiny AV1"_s, u"av1"_s)};
    // The stored settings choose profile 7, the very one that the report will take away further
    // down.
    TranscodeStepEditor editor(Json::parse(R"({"profileId":7,"outputMode":"spawnVersion","versionTag":"AV1"})"), facts);
    auto* save = editor.findChild<QAbstractButton*>(u"dialog-save"_s);
    auto* profiles = editor.findChild<QComboBox*>(u"transcode-step-profile"_s);
    // Without a graphics report nothing is held back yet: both profiles are offered and the stored
    // choice can be saved.
    EXPECT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->itemText(0), u"Streaming (built-in)"_s);
    EXPECT_TRUE(editor.findChild<QRadioButton*>(u"transcode-step-original-version"_s)->isChecked());
    EXPECT_TRUE(save->isEnabled());

    editor.setGpuReport(GpuCapabilityReport::empty());
    // The box is looked up again, so the check does not rely on the earlier pointer still being
    // the box on show.
    profiles = editor.findChild<QComboBox*>(u"transcode-step-profile"_s);
    // "Streaming" names no target codec and stays, while the av1 profile finds no encoder in the
    // empty report and leaves: 2 entries become 1.
    EXPECT_EQ(profiles->count(), 1);
    // The choice does not slip to the remaining profile. It becomes empty, and without a profile
    // "Save" is off.
    EXPECT_FALSE(editor.choices().profileId);
    EXPECT_FALSE(save->isEnabled());
    bool hiddenSaid = false;
    for (const QLabel* label : editor.findChildren<QLabel*>())
        hiddenSaid = hiddenSaid || label->text() == u"1 profile hidden — this computer has no encoder for its codec."_s;
    EXPECT_TRUE(hiddenSaid);
}

TEST(TranscodeStepEditorTest, ProfilesThatCouldNotBeReadAreToldAndNothingCanBeSaved) {
    TranscodeStepEditorFacts facts;
    facts.profiles = {editorProfile(-1, u"Streaming"_s, std::nullopt)};
    facts.loadError = u"database disk image is malformed"_s;
    // Profile -1 is in the list and chosen, so the load error alone is what keeps "Save" off here.
    TranscodeStepEditor editor(Json::parse(R"({"profileId":-1})"), facts);
    const auto* failed = editor.findChild<QLabel*>(u"transcode-step-load-error"_s);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), u"Could not load transcode profiles: database disk image is malformed"_s);
    EXPECT_FALSE(editor.findChild<QAbstractButton*>(u"dialog-save"_s)->isEnabled());
}

TEST(TranscodeStepEditorTest, SaveClosesWithTheKeysOfTheChosenHandling) {
    TranscodeStepEditorFacts facts;
    facts.profiles = {editorProfile(-1, u"Streaming"_s, std::nullopt)};
    TranscodeStepEditor editor(Json::parse(R"({"profileId":-1})"), facts);
    editor.findChild<QRadioButton*>(u"transcode-step-original-version"_s)->click();
    auto* save = editor.findChild<QAbstractButton*>(u"dialog-save"_s);
    EXPECT_FALSE(save->isEnabled()) << "a version needs its tag";
    // The blanks around the tag are there to be trimmed: " SDR " has to come out as "SDR" in the
    // saved settings.
    editor.findChild<QLineEdit*>(u"transcode-step-version-tag"_s)->setText(u" SDR "_s);
    ASSERT_TRUE(save->isEnabled());
    save->click();
    ASSERT_TRUE(editor.result());
    // The step began with profileId alone. Choosing the version handling adds originalAfter,
    // outputMode and versionTag, and the whole object is compared, so an extra key would fail too.
    EXPECT_EQ(
        *editor.result(),
        Json::parse(R"({"profileId":-1,"originalAfter":"version","outputMode":"spawnVersion","versionTag":"SDR"})"));
}

TEST(TranscodeStepEditorTest, TheTrashNoteTurnsRedOnlyWhileItsChoiceDeletesForGood) {
    // Notes are found by how their text begins; the result is null when no label matches, which
    // the callers assert against.
    const auto noteStartingWith = [](const TranscodeStepEditor& editor, const QString& start) -> QLabel* {
        for (QLabel* label : editor.findChildren<QLabel*>())
            if (label->text().startsWith(start)) return label;
        return nullptr;
    };
    // A QLabel draws its text in the WindowText colour of its palette, so this is the colour the
    // user sees.
    const auto colourOf = [](const QLabel* label) { return label->palette().color(QPalette::WindowText); };
    for (const bool trashOn : {true, false}) {
        SCOPED_TRACE(trashOn ? "trash on" : "trash off");
        TranscodeStepEditorFacts facts;
        facts.profiles = {editorProfile(-1, u"Streaming"_s, std::nullopt)};
        facts.trash.enabled = trashOn;
        TranscodeStepEditor editor(Json::parse(R"({"profileId":-1})"), facts);
        editor.show();
        // The note under "keep" serves as the reference for the muted colour, which spares the
        // test any fixed colour value.
        const QLabel* keepNote = noteStartingWith(editor, u"Listed under Cleanup"_s);
        const QLabel* trashNote = noteStartingWith(editor, trashOn ? u"Kept there for 30 days."_s : u"The trash is turned off"_s);
        ASSERT_NE(keepNote, nullptr);
        ASSERT_NE(trashNote, nullptr);
        EXPECT_EQ(colourOf(trashNote), colourOf(keepNote)) << "an unchosen note is muted";
        editor.findChild<QRadioButton*>(u"transcode-step-original-trash"_s)->click();
        // One line covers both rounds: with the trash on the colours must be equal (true == true),
        // with it off they must differ (false == false).
        EXPECT_EQ(colourOf(trashNote) == colourOf(keepNote), trashOn);
        // Choosing another handling has to take the warning colour away again, even while the
        // trash is off.
        editor.findChild<QRadioButton*>(u"transcode-step-original-keep"_s)->click();
        EXPECT_EQ(colourOf(trashNote), colourOf(keepNote));
    }
}

}  // namespace
}  // namespace vlx
