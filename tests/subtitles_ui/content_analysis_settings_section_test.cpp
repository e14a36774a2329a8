// The content analysis settings screen writes the keys the analysis reads.
#include "app/subtitles/ui/speech/content_analysis_settings_section.h"

#include "app/core/settings_store.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Sets the settings widget's named controls by hand, then reads the same store back through
// loadContentAnalysisSettings, so a key written under one name and read under another fails here.
// The check of the typed program path runs on a local thread pool, and the test polls the verdict
// label until the answer arrives.
TEST(ContentAnalysisSettingsSection, WhatItWritesIsWhatTheAnalysisReads) {
    QTemporaryDir folder;
    vlx::SettingsStore settings(folder.filePath(QStringLiteral("settings.json")));
    QThreadPool pool;
    vlx::BackgroundRunner runner = [&pool](std::function<void(std::stop_token)> work) {
        // The work gets a default-constructed stop_token, which has no stop state and so never
        // reports a stop request.
        pool.start([work = std::move(work)] { work({}); });
    };
    {
        vlx::ContentAnalysisSettingsSection section(settings, runner);
        section.findChild<QCheckBox*>(QStringLiteral("content_analysis_audio"))->setChecked(true);
        section.findChild<QCheckBox*>(QStringLiteral("content_analysis_subtitle"))->setChecked(false);
        auto* ocr = section.findChild<QLineEdit*>(QStringLiteral("content_analysis_tesseract_path"));
        ocr->setText(folder.filePath(QStringLiteral("not-there")));
        // setText does not emit editingFinished, which Qt raises on Return or loss of focus, so
        // the signal is sent by hand.
        Q_EMIT ocr->editingFinished();
        section.findChild<QPushButton*>(QStringLiteral("content-analysis-built-in-speech"))->click();

        const vlx::ContentAnalysisSettings read = vlx::loadContentAnalysisSettings(settings);
        EXPECT_TRUE(read.audioEnabled);
        EXPECT_FALSE(read.subtitleEnabled);
        EXPECT_EQ(read.ocrProgramPath, folder.filePath(QStringLiteral("not-there")));
        EXPECT_EQ(read.speechModelPath, QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us"));
        ASSERT_TRUE(read.speechProgramPath);
        EXPECT_TRUE(read.speechProgramPath->endsWith(QStringLiteral("/vlx-speech-cli")));
        EXPECT_TRUE(read.audioAnalysisActive());

        // A program that is not there is shown as one that will not run.
        auto* verdict = section.findChild<QLabel*>(QStringLiteral("content_analysis_tesseract_path_check"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return verdict->text().startsWith(QStringLiteral("Will not run: ")); }, 10000))
            << verdict->text().toStdString();
        // Gives queued work up to 10 s to end while the section, destroyed at the closing brace,
        // is still alive.
        pool.waitForDone(10000);
    }
}

}  // namespace
