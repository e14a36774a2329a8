// The Tracks tab as a user meets it: rows planned with the first-visit rules,
// the language chips, "Select all that change", queueing with one file the
// queue cannot take, and the PIN question before remuxes that delete.
#include "app/media/ui/transcode/tracks_tab.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/notices.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The track with index 1 is the default one. All tracks share one bitrate, so the expected savings
// depend just on how many are dropped.
MediaTrack tracksTabAudio(int index, const QString& language) {
    MediaTrack track;
    track.index = index;
    track.kind = u"audio"_s;
    track.codec = u"aac"_s;
    track.language = language;
    track.bitrate = 640000;
    track.isDefault = index == 1;
    return track;
}

TrackSurgeryCandidate tracksTabFile(const QString& name, TrackInventory tracks) {
    TrackSurgeryCandidate row;
    row.path = u"/library/Films/"_s + name;
    row.fileName = name;
    // 4 GiB at 8000 kbps with 640 kbps audio makes one track 8% of the file: 0.08 × 4096 = 327.68,
    // the "about 328 MB" expected below. Three such files give 983.04, shown as 983 MB.
    row.sizeBytes = 4LL * 1073741824;
    row.bitrateKbps = 8000;
    row.inventory = std::move(tracks);
    return row;
}

class TracksTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three files carry English plus one other language, and english.mkv has English alone.
        // With English kept, the first three each lose a track and the last has nothing to remove.
        rows = {tracksTabFile(u"a.mkv"_s, {tracksTabAudio(1, u"eng"_s), tracksTabAudio(2, u"fre"_s)}),
                tracksTabFile(u"b.mkv"_s, {tracksTabAudio(1, u"eng"_s), tracksTabAudio(2, u"ger"_s)}),
                tracksTabFile(u"c.mkv"_s, {tracksTabAudio(1, u"eng"_s), tracksTabAudio(2, u"ita"_s)}),
                tracksTabFile(u"english.mkv"_s, {tracksTabAudio(1, u"eng"_s)})};
        open();
    }

    // A new window with a new tab over the same library.
    void open() {
        TracksTabServices services;
        // Hands over a copy of rows in a future that is already finished, so each opened tab
        // starts from the same four files.
        services.loadCandidates = [this] {
            return QtFuture::makeReadyFuture(Result<std::vector<TrackSurgeryCandidate>>(rows));
        };
        services.enqueueTrackSurgery = [this](const QString& path, const QString& label, const TrackSurgeryPlan&,
                                              const OriginalHandlingChoice& originals) {
            // Noted before the refusal below, so asked also counts the file the queue turns down:
            // three requests, two jobs.
            asked << path.section(u'/', -1) + u'|' + label;
            lastOriginals = originals;
            // b.mkv is the one file this queue refuses, whichever plan it is sent with.
            if (path.endsWith(u"b.mkv"_s)) {
                return QtFuture::makeReadyFuture(Result<TranscodeJob, EnqueueError>(tl::make_unexpected(
                    EnqueueError{EnqueueRefusal::missingInput, u"Input file does not exist: "_s + path})));
            }
            TranscodeJob job;
            job.inputPath = path;
            return QtFuture::makeReadyFuture(Result<TranscodeJob, EnqueueError>(job));
        };
        services.queued = [this](int count) { queuedCounts << count; };
        // Replacing the window destroys the earlier one together with its tab, so tab must be set
        // again before anything uses it.
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        tab = new TracksTab(std::move(services), window.get());
        tab->resize(1000, 800);
        window->show();
        // Candidates arrive through a future, so the tab counts as ready once its summary is
        // visible; the tests read rows and buttons right after this.
        ASSERT_TRUE(QTest::qWaitFor([&] { return summary()->isVisible(); }, 10000));
    }
    // The gate installed by a test refers to that test's locals. Clearing it here keeps it from
    // being called once they are gone, even when the test stopped early at a failed assertion.
    void TearDown() override { installCredentialGate({}); }

    template <class W>
    W* named(const char* name) {
        // Widgets given up with deleteLater() stay children until their deletion event is handled.
        // Sending those events first keeps the lookup from returning a control that has already
        // been replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tab->findChild<W*>(QString::fromLatin1(name));
    }
    QLabel* summary() { return named<QLabel>("tracks-summary"); }
    QPushButton* run() { return named<QPushButton>("tracks-run"); }
    QList<NoticeBar*> notices() { return window->findChildren<NoticeBar*>(); }

    std::vector<TrackSurgeryCandidate> rows;
    QStringList asked;
    OriginalHandlingChoice lastOriginals;
    QList<int> queuedCounts;
    // Declared after the records its services write to, so it is destroyed before them and no
    // callback of the tab outlives its target.
    std::unique_ptr<QWidget> window;
    // Owned by window as its parent; never deleted here.
    TracksTab* tab = nullptr;
};

TEST_F(TracksTabTest, WithoutTheProbeItsButtonIsShownDisabledWithTheReason) {
    auto* probe = named<QPushButton>("tracks-probe-library");
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->isEnabled());
    EXPECT_EQ(probe->toolTip(), u"Not part of this build yet"_s);
}

TEST_F(TracksTabTest, FirstVisitRulesListTheFilesThatLoseAnotherLanguage) {
    EXPECT_EQ(summary()->text(), u"3 of 4 files have tracks to remove · about 983 MB freed"_s);
    EXPECT_EQ(tab->shownPaths(), (QStringList{u"/library/Films/a.mkv"_s, u"/library/Films/b.mkv"_s,
                                              u"/library/Films/c.mkv"_s}));
    EXPECT_FALSE(run()->isEnabled());
    EXPECT_EQ(run()->text(), u"Run on 0 selected"_s);
    const auto* list = named<QTreeView>("tracks-list");
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_EQ(first.data().toString(), u"a.mkv — Removes 1 audio track, frees about 328 MB"_s);
    // Track rows are children of their file's row. French is the second audio track, hence A2, and
    // stands at row 2 below a.mkv.
    EXPECT_EQ(list->model()->index(2, 0, first).data().toString(), u"♪ A2 AAC · French   drop"_s);

    // Keeping French too turns a.mkv into a file with nothing to remove.
    auto* picker = named<QWidget>("keep-audio-picker");
    auto* offer = picker->findChild<QComboBox*>(u"language-add"_s);
    ASSERT_NE(offer, nullptr);
    // The entry is found by its language code, so the test does not depend on the order of the
    // offered languages.
    const int french = offer->findData(u"fre"_s);
    ASSERT_GE(french, 0);
    EXPECT_EQ(offer->itemText(french), u"French (fre)"_s);
    offer->setCurrentIndex(french);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by a user, so
    // the signal is sent by hand.
    Q_EMIT offer->activated(french);
    // The list is planned again after the change; a.mkv leaves it because both of its languages
    // are now kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->shownPaths().size() == 2; }, 5000));
    EXPECT_EQ(tab->shownPaths(), (QStringList{u"/library/Films/b.mkv"_s, u"/library/Films/c.mkv"_s}));

    // Removing every audio language refuses every file and says why.
    for (const QString& code : {u"eng"_s, u"fre"_s}) {
        // Looked up anew for each language, since the picker may rebuild its chips after a removal
        // and an earlier pointer would then be stale.
        QToolButton* remove = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            remove = named<QWidget>("keep-audio-picker")->findChild<QToolButton*>(u"language-remove-"_s + code);
            return remove != nullptr;
        }, 5000));
        EXPECT_EQ(remove->toolTip(), u"Stop keeping "_s + (code == u"eng"_s ? u"English"_s : u"French"_s));
        remove->click();
        // Waits for the chip to go before the next language is removed, so each click meets a
        // picker that has taken in the one before.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !named<QWidget>("keep-audio-picker")->findChild<QWidget*>(u"language-chip-"_s + code);
        }, 5000));
    }
    // With no audio language kept the plans are refused rather than emptied of audio, so the count
    // falls to zero and the part about freed space is left out.
    EXPECT_EQ(summary()->text(), u"0 of 4 files have tracks to remove"_s);
    QStringList texts;
    for (const QLabel* label : named<QWidget>("keep-audio-picker")->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"No languages kept: every audio track would be dropped."_s)) << texts.join(u'|').toStdString();
}

TEST_F(TracksTabTest, QueueingNamesTheFileTheQueueRefusedAndQueuesTheOthers) {
    auto* selectAll = named<QPushButton>("tracks-select-all");
    selectAll->click();
    EXPECT_EQ(run()->text(), u"Run on 3 selected"_s);
    EXPECT_EQ(selectAll->text(), u"Clear selection"_s);
    run()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queuedCounts.isEmpty(); }, 10000));
    // Three files were asked for and b.mkv was refused, so a single report of 2 is expected, not
    // one report per file.
    EXPECT_EQ(queuedCounts, QList<int>{2});
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.front(), u"a.mkv|Zuzad Odedore · keep English audio, English subs"_s);
    EXPECT_EQ(lastOriginals.kind, OriginalHandling::keepLocal);
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices().front()->title(), u"Queued 2 files for Zuzad Odedore"_s);
    // The same notice tells of success and failure; one refused file is enough to raise it to a
    // warning.
    EXPECT_EQ(notices().front()->severity(), NoticeSeverity::Warning);
    QStringList bodies;
    for (const QLabel* label : notices().front()->findChildren<QLabel*>()) bodies << label->text();
    EXPECT_TRUE(bodies.contains(u"Could not queue: b.mkv."_s)) << bodies.join(u'|').toStdString();
    // The selection is dropped after queueing, so pressing the button again cannot send the same
    // files twice.
    EXPECT_EQ(run()->text(), u"Run on 0 selected"_s);
}

TEST_F(TracksTabTest, RemuxesThatDeleteTheOriginalAskForThePinFirst) {
    const struct Case {
        DeleteAuthResult answer;
        int queued;
        const char* notice;
        const char* says;  // the notice's line; none: not looked at
        bool leftMeanwhile = false;  // the tab is closed while the PIN is asked for
    } cases[] = {
        {DeleteAuthResult::cancelled, 0, nullptr, nullptr},
        {DeleteAuthResult::allowed, 0, nullptr, nullptr, true},
        {DeleteAuthResult::wrongCredential, 0, "Nothing was queued",
         "That PIN or password is not right. To go ahead without it, keep the originals in the Originals folder "
         "instead."},
        {DeleteAuthResult::allowed, 2, "Queued 2 files for Zuzad Odedore", "Could not queue: b.mkv."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        std::optional<QString> lead;
        CredentialGate gate;
        gate.authenticateDelete = [&](QWidget* asking, const QString& text) {
            lead = text;
            // Hides the asking widget while the question is still open. The answer is "allowed",
            // yet nothing may be queued, because the user has left the tab in the meantime.
            if (c.leftMeanwhile) asking->hide();
            return c.answer;
        };
        installCredentialGate(gate);
        // These records belong to the fixture and outlast a pass, so they are emptied for each
        // case. open() then gives a new window, so notices of the previous case are not counted
        // either.
        asked.clear();
        queuedCounts.clear();
        open();
        auto* original = named<QComboBox>("original-file");
        // Entry 1 is the deleting choice, as the deleteOriginal check below confirms. The signal
        // is again emitted by hand.
        original->setCurrentIndex(1);
        Q_EMIT original->activated(1);
        named<QPushButton>("tracks-select-all")->click();
        run()->click();
        // No wait is needed: the gate is called during the click itself, so lead is already set
        // here.
        ASSERT_TRUE(lead);
        EXPECT_EQ(*lead,
                  u"This deletes the original of each file once its new copy is checked. Enter your PIN or "
                  u"password to go ahead."_s);
        if (c.queued > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !queuedCounts.isEmpty(); }, 10000));
            EXPECT_EQ(queuedCounts, QList<int>{c.queued});
            EXPECT_EQ(lastOriginals.kind, OriginalHandling::deleteOriginal);
        } else {
            // The queue must not have seen a single request, not just have no jobs to report: the
            // question comes before the first file is sent.
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_TRUE(queuedCounts.isEmpty());
        }
        QStringList titles;
        QStringList lines;
        for (const NoticeBar* bar : notices()) {
            titles << bar->title();
            for (const QLabel* label : bar->findChildren<QLabel*>()) lines << label->text();
        }
        // Compares the whole list of titles, so a case without a notice also fails when an
        // unexpected bar appears.
        EXPECT_EQ(titles, c.notice ? QStringList{QString::fromLatin1(c.notice)} : QStringList{});
        if (c.says) {
            EXPECT_TRUE(lines.contains(QString::fromUtf8(c.says))) << lines.join(u'|').toStdString();
        }
    }
}

}  // namespace
}  // namespace vlx
