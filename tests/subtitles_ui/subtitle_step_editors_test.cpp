// The subtitle step editors as the user works them, offscreen.
#include "app/subtitles/ui/generation/subtitle_step_editors.h"
#include "app/ui_kit/choice_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(SubtitleStepEditors, TheGenerateEditorSavesTheTickedAndTypedCodes) {
    ModelProfile model;
    model.profileId = u"pocketsphinx-en-us"_s;
    model.displayName = u"English (PocketSphinx)"_s;
    // "EN" in capitals, a code without a box and an unrelated key show what the editor does with
    // settings it cannot map onto its boxes.
    SubtitleGenerateStepEditor editor(Json::parse(R"({"languages":["EN","tr"],"old":1})"), {model});
    editor.show();
    ASSERT_NE(editor.languageBox(u"en"_s), nullptr);
    EXPECT_FALSE(editor.languageBox(u"en"_s)->isChecked()) << "EN has no box of its own";
    // Codes that match no box exactly go to the text field, so opening the editor loses none of
    // them.
    EXPECT_EQ(editor.extraCodesField()->text(), u"EN, tr"_s);

    editor.languageBox(u"de"_s)->click();
    editor.extraCodesField()->selectAll();
    // Mixes separators, capitals and something that is not a language code.
    QTest::keyClicks(editor.extraCodesField(), u"tr,  VI ../etc"_s);
    editor.saveButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_TRUE(editor.savedSettings());
    // Ticked codes come first, then the typed ones in lower case. "../etc" is dropped, "EN" went
    // when the field was overtyped, and "old" is not carried over.
    EXPECT_EQ(*editor.savedSettings(), Json::parse(R"({"languages":["de","tr","vi"]})"));
}

TEST(SubtitleStepEditors, TheTranslateEditorRefusesToSaveWithoutATarget) {
    // "xx" is not among the choices, so the editor falls back to its prompt, which counts as no
    // target.
    SubtitleTranslateStepEditor editor(Json::parse(R"({"sourceLang":"auto","targetLang":"xx"})"));
    editor.show();
    EXPECT_EQ(editor.targetChoice()->currentText(), u"Choose a language"_s);
    editor.saveButton()->click();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.missingTargetError()->isVisible());
    EXPECT_FALSE(editor.savedSettings());

    const int dutch = editor.targetChoice()->findText(u"Dutch"_s);
    ASSERT_GE(dutch, 0);
    editor.targetChoice()->setFocus();
    // Starts one entry above Dutch so that the Down key makes the choice, as a user's key press
    // would.
    editor.targetChoice()->setCurrentIndex(dutch - 1);
    QTest::keyClick(editor.targetChoice(), Qt::Key_Down);
    EXPECT_FALSE(editor.missingTargetError()->isVisible());
    editor.saveButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_TRUE(editor.savedSettings());
    // The language name is saved as its code, and skipIfExists is written as true although the
    // input had no such key.
    EXPECT_EQ(*editor.savedSettings(), Json::parse(R"({"sourceLang":"auto","targetLang":"nl","skipIfExists":true})"));
}

}  // namespace
}  // namespace vlx
