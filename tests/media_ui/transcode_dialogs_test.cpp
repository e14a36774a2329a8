/*
 * Drives the queue and quick transcode dialogs through their child widgets, found by object name
 * or visible text, and then reads the optional choice each one reports. The GPU report they get
 * lists processor encoders only, so results don't hang on the machine's hardware. The quick dialog
 * takes its profiles, report and probe result as one future: two tests hand over a finished one,
 * and the last test keeps the promise and finishes it late. Checks that depend on those facts
 * first wait for the add button to become enabled.
 */
#include "app/core/settings_store.h"
#include "app/media/ui/transcode/queue_transcode_dialog.h"
#include "app/media/ui/transcode/profile_estimate_card.h"
#include "app/media/ui/transcode/quick_transcode_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

GpuCapabilityReport processorOnly() {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.softwareEncoders = {u"libx265"_s, u"libx264"_s};
    return report;
}

// Needs the exact label and returns null when no button carries it. Callers click the result
// directly, so the text passed has to match the dialog word for word.
QRadioButton* radio(QWidget& dialog, const QString& text) {
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// Tests isHidden() rather than isVisible() because these dialogs are never shown. Children of an
// unshown window are not visible, but they count as hidden only when hidden explicitly.
bool showsLabel(QWidget& dialog, const QString& text) {
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text && !label->isHidden()) return true;
    }
    return false;
}

TEST(QueueTranscodeDialog, StartNeedsAProfileAndAUsableTag) {
    TranscodeEstimate candidate;
    candidate.filePath = u"/m/Film.mp4"_s;
    candidate.fileName = u"Film.mp4"_s;
    candidate.recommendation = u"H.264 → HEVC saves ~50%"_s;
    const std::vector<TranscodeProfile> offered{*builtInProfileById(-2), *builtInProfileById(-8)};

    // The third argument is the number of hidden profiles quoted in the label below, and the last
    // is the preselected profile. With nullopt nothing is picked, so start stays disabled whatever
    // output mode is chosen.
    QueueTranscodeDialog none(candidate, offered, 2, std::nullopt, processorOnly());
    auto* start = none.findChild<QPushButton*>(u"queue-transcode-start"_s);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled());
    radio(none, u"Keep both (new version)"_s)->click();
    EXPECT_FALSE(start->isEnabled());  // still no profile
    EXPECT_TRUE(showsLabel(none, u"2 profiles hidden — this computer has no encoder for their codec."_s));

    QueueTranscodeDialog dialog(candidate, offered, 0, -2, processorOnly());
    start = dialog.findChild<QPushButton*>(u"queue-transcode-start"_s);
    EXPECT_TRUE(start->isEnabled());
    radio(dialog, u"Keep both (new version)"_s)->click();
    auto* tag = dialog.findChild<QLineEdit*>();
    ASSERT_NE(tag, nullptr);
    // The slash and dots make this unusable as part of a file name. The tag only matters because
    // "Keep both" was clicked just before.
    tag->setText(u"../x"_s);
    EXPECT_FALSE(start->isEnabled());
    tag->setText(u"HEVC"_s);
    ASSERT_TRUE(start->isEnabled());
    start->click();
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->profile.id, -2);
    EXPECT_EQ(dialog.choice()->outputMode, TranscodeOutputMode::spawnVersion);
    EXPECT_EQ(dialog.choice()->versionTag, u"HEVC"_s);
    EXPECT_EQ(dialog.choice()->inputPath, u"/m/Film.mp4"_s);
}

TEST(QuickTranscodeDialog, TagsNamesAndTheDefaultProfile) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    TranscodeProfile tagged = *builtInProfileById(-2);
    tagged.versionTag = u"HEVC"_s;
    QuickTranscodeFacts facts;
    // The tagged profile is offered first and the stored default second, so picking -8 shows that
    // the setting wins over the order of the offer.
    facts.profiles = {tagged, *builtInProfileById(-8)};
    facts.report = processorOnly();
    QuickTranscodeInputs inputs;
    inputs.path = u"/m/Film.mp4"_s;
    inputs.facts = QtFuture::makeReadyFuture(facts);
    inputs.settings = &settings;
    settings.setInt(kTranscodeDefaultProfileKey, -8);

    QuickTranscodeDialog dialog(inputs);
    auto* name = dialog.findChild<QLabel*>(u"quick-transcode-name"_s);
    auto* tag = dialog.findChild<QLineEdit*>(u"quick-transcode-tag"_s);
    auto* add = dialog.findChild<QPushButton*>(u"quick-transcode-add"_s);
    ASSERT_TRUE(name && tag && add);
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }, 10000));
    // The stored default is selected; a profile without a tag leaves the box empty.
    EXPECT_EQ(name->text(), u"Saves as: Film [Remux-to-MKV].mkv"_s);
    // facts.quality was left unset, which the dialog reports as a file it could not read. Adding
    // the job is still possible.
    EXPECT_TRUE(showsLabel(dialog, u"Could not read the file, so no size projections."_s));

    tag->setText(u"a/b"_s);
    // setText() emits textChanged but not textEdited, which Qt keeps for typing by the user.
    // Emitting it by hand makes the dialog treat "a/b" as typed.
    Q_EMIT tag->textEdited(tag->text());
    EXPECT_FALSE(add->isEnabled());
    // Replacing the original uses no tag, so the bad text still in the box no longer blocks the
    // button, and the choice below carries no tag at all.
    radio(dialog, u"Replace original"_s)->click();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(name->text(), u"Replaces the original as: Film.mkv"_s);
    add->click();
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->profile.id, -8);
    EXPECT_EQ(dialog.choice()->versionTag, std::nullopt);
    EXPECT_EQ(dialog.choice()->displayName, u"Film.mp4"_s);
}

// Cards are ordered by saving, but without a stored default the pick is the
// first profile the opener offered (the user's own profiles come first there).
TEST(QuickTranscodeDialog, WithoutADefaultTheFirstOfferedProfileIsPickedWhereverItsCardSits) {
    MediaQualityReport film;
    film.videoCodec = u"h264"_s;
    // The figures agree with each other: 8000 kbps is 1,000,000 bytes a second, and 3600 seconds
    // of that is 3,600,000,000 bytes. The LL suffix is needed because this product does not fit in
    // a 32-bit int.
    film.sizeBytes = 3600LL * 1000 * 1000;
    film.bitrateKbps = 8000;
    film.durationSeconds = 3600;
    film.width = 1920;
    film.height = 1080;
    film.resolution = u"1080p"_s;
    QuickTranscodeFacts facts;
    facts.profiles = {*builtInProfileById(-8), *builtInProfileById(-2)};
    facts.report = processorOnly();
    facts.quality = film;
    QuickTranscodeInputs inputs;
    inputs.path = u"/m/Film.mp4"_s;
    inputs.facts = QtFuture::makeReadyFuture(facts);

    QuickTranscodeDialog dialog(inputs);
    auto* add = dialog.findChild<QPushButton*>(u"quick-transcode-add"_s);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }, 10000));
    // Widgets given to deleteLater() are still found by findChildren(). Flushing the deferred
    // deletes first makes the count of two cover live cards only.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<ProfileEstimateCard*> cards = dialog.findChildren<ProfileEstimateCard*>();
    ASSERT_EQ(cards.size(), 2);
    QStringList firstCardTexts;
    for (const QLabel* label : cards.front()->findChildren<QLabel*>()) firstCardTexts << label->text();
    EXPECT_TRUE(firstCardTexts.contains(u"Space Saver"_s)) << firstCardTexts.join(u'|').toStdString();
    EXPECT_EQ(dialog.findChild<QLabel*>(u"quick-transcode-name"_s)->text(), u"Saves as: Film [Remux-to-MKV].mkv"_s);
    add->click();
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->profile.id, -8);
}

// The dialog is up before the GPU report, the profiles and the probe are known,
// and a dialog closed before they come never acts on them.
TEST(QuickTranscodeDialog, ShowsAtOnceAndTakesTheFactsWhenTheyCome) {
    QuickTranscodeFacts facts;
    TranscodeProfile tagged = *builtInProfileById(-2);
    tagged.versionTag = u"HEVC"_s;
    facts.profiles = {tagged};
    facts.report = processorOnly();
    facts.hidden = 2;
    std::vector<QString> timesAsked;
    const auto inputsWaitingOn = [&](const QFuture<QuickTranscodeFacts>& later) {
        QuickTranscodeInputs inputs;
        inputs.path = u"/m/Film.mp4"_s;
        inputs.facts = later;
        // Records each request for a time, so the test can see when the dialog asks and for which
        // profile. It captures timesAsked by reference, so that vector has to outlive the dialogs.
        inputs.encodeTime = [&](const QString& path, const TranscodeProfile& profile, const GpuCapabilityReport&) {
            timesAsked.push_back(path + u" "_s + profile.name);
            return QtFuture::makeReadyFuture(u"about 2 min"_s);
        };
        return inputs;
    };

    QPromise<QuickTranscodeFacts> late;
    late.start();
    QuickTranscodeDialog dialog(inputsWaitingOn(late.future()));
    auto* add = dialog.findChild<QPushButton*>(u"quick-transcode-add"_s);
    auto* tag = dialog.findChild<QLineEdit*>(u"quick-transcode-tag"_s);
    ASSERT_TRUE(add && tag);
    // Gives the dialog a chance to act too early; without it the empty timesAsked below would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsLabel(dialog, u"Checking…"_s));
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(timesAsked.empty());

    late.addResult(facts);
    late.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }, 10000));
    EXPECT_FALSE(showsLabel(dialog, u"Checking…"_s));
    EXPECT_EQ(tag->text(), u"HEVC"_s);
    EXPECT_TRUE(showsLabel(dialog, u"Could not read the file, so no size projections."_s));
    EXPECT_TRUE(showsLabel(
        dialog,
        u"2 profile(s) hidden because this host can't encode the target codec (no GPU encoder + no software fallback)."_s));
    // Comparing the whole vector checks the number of requests as well as their content: one
    // profile selected, one time asked for.
    EXPECT_EQ(timesAsked, std::vector<QString>{u"/m/Film.mp4 "_s + tagged.name});
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsLabel(dialog, u"Estimated time: about 2 min"_s); }, 10000));

    timesAsked.clear();
    QPromise<QuickTranscodeFacts> afterClose;
    afterClose.start();
    auto* closed = new QuickTranscodeDialog(inputsWaitingOn(afterClose.future()));
    // The dialog goes while its future is still pending. The result arrives afterwards, and since
    // timesAsked was cleared above, a single late request would show up in it.
    delete closed;
    afterClose.addResult(facts);
    afterClose.finish();
    QCoreApplication::processEvents();
    EXPECT_TRUE(timesAsked.empty());
}

}  // namespace
}  // namespace vlx
