/*
 * Checks the text a size projection is turned into, and when a profile counts as encoding on the
 * graphics card. The projection cases are plain calls with fixed inputs. The graphics card case
 * changes one report and one profile step by step, then builds a card widget and reads its labels
 * back.
 */
#include "app/media/ui/transcode/profile_estimate_card.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qint64 kGiB = 1024LL * 1024 * 1024;

TEST(ProfileEstimateCard, EstimateLines) {
    // 1.2 × 1073741824 truncates to 1288490188 bytes, which must read as 1.20 GB, so the text
    // counts in units of 1024; decimal units would give 1.29.
    const qint64 size = static_cast<qint64>(1.2 * static_cast<double>(kGiB));
    EXPECT_EQ(projectionLine(ShrinkProjection{size, 35, std::nullopt, std::nullopt}),
              u"About 1.20 GB (−35%), an estimate"_s);
    EXPECT_EQ(projectionLine(ShrinkProjection{size, 35, 48, std::nullopt}),
              u"About 1.20 GB (−35%, and up to −48%), an estimate"_s);
    EXPECT_EQ(projectionLine(ShrinkProjection{size, 0, std::nullopt, u"Same size; only the container changes"_s}),
              u"Same size; only the container changes"_s);
    EXPECT_EQ(projectionLine(ShrinkProjection{size, 0, std::nullopt, std::nullopt}), u"No saving"_s);
    EXPECT_EQ(projectionLine(std::nullopt), u"Reading the file…"_s);
}

TEST(ProfileEstimateCard, GraphicsCardOnlyWhenItsEncoderWorked) {
    TranscodeProfile hevc = *builtInProfileById(-2);
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    // Listing the encoder is not enough: verified is still empty, so the answer stays false until
    // the same name is added there.
    report.encoders = {{u"hevc_nvenc"_s, u"hevc"_s, GpuVendor::nvidia, u"NVENC"_s}};
    EXPECT_FALSE(encodesOnGraphicsCard(hevc, report));
    report.verified = {u"hevc_nvenc"_s};
    EXPECT_TRUE(encodesOnGraphicsCard(hevc, report));
    hevc.useGpuAcceleration = false;
    EXPECT_FALSE(encodesOnGraphicsCard(hevc, report));

    // A remux names no codec: no place label and no processor hint.
    int selected = 0;
    ProfileEstimateCard remux(*builtInProfileById(-8), false, false, std::nullopt, report, [&] { ++selected; }, [] {});
    QStringList texts;
    for (const QLabel* label : remux.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"[Remux (no re-encode)] [MKV]"_s)) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.join(u'|').contains(u"On the processor"_s));
}

}  // namespace
}  // namespace vlx
