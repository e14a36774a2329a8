/*
 * Compares the conversion between RGB and hue, chroma and tone with values read from a JSON
 * fixture, in both directions. One test turns colours into the three numbers and allows a tiny
 * error; another solves colours from the numbers and allows one byte step in a channel. The last
 * needs no fixture: it converts there and back to see that the tone survives an impossible chroma.
 */
#include "app/ui_kit/hct.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/ui_kit/colour_printing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QJsonObject referenceValues() {
    QFile file(QStringLiteral(VLX_UI_KIT_FIXTURES "/hct_reference.json"));
    // A fixture that cannot be opened gives an empty object and so empty arrays. The size
    // assertions in the tests turn that into a failure instead of a loop that checks nothing.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QRgb rgbOf(const QJsonValue& hex) {
    return QColor::fromString(hex.toString()).rgb();
}

// Largest difference of one channel, in byte steps.

TEST(Hct, ConvertsColoursLikeTheReferenceLibrary) {
    const QJsonArray cases = referenceValues().value(QStringLiteral("hct_from_color")).toArray();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& entry : cases) {
        const QJsonObject o = entry.toObject();
        const vlx::Hct hct = vlx::hctFromRgb(rgbOf(o.value(QStringLiteral("color"))));
        SCOPED_TRACE(o.value(QStringLiteral("color")).toString().toStdString());
        const double chroma = o.value(QStringLiteral("chroma")).toDouble();
        EXPECT_NEAR(hct.chroma, chroma, 1e-4);
        EXPECT_NEAR(hct.tone, o.value(QStringLiteral("tone")).toDouble(), 1e-4);
        if (chroma > 0.01) {  // the hue of a grey is noise
            EXPECT_NEAR(hct.hue, o.value(QStringLiteral("hue")).toDouble(), 1e-4);
        }
    }
}

TEST(Hct, SolvesColoursFromHueChromaAndToneLikeTheReferenceLibrary) {
    const QJsonArray cases = referenceValues().value(QStringLiteral("color_from_hct")).toArray();
    ASSERT_GT(cases.size(), 500);
    int exact = 0;
    for (const QJsonValue& entry : cases) {
        // An entry holds hue, chroma, tone and the expected colour as text, in that order.
        const QJsonArray c = entry.toArray();
        const QRgb expected = rgbOf(c.at(3));
        const QRgb actual = vlx::rgbFromHct(c.at(0).toDouble(), c.at(1).toDouble(), c.at(2).toDouble());
        SCOPED_TRACE(QStringLiteral("hue %1 chroma %2 tone %3 expected %4 got %5")
                         .arg(c.at(0).toDouble())
                         .arg(c.at(1).toDouble())
                         .arg(c.at(2).toDouble())
                         .arg(c.at(3).toString(), QColor(actual).name())
                         .toStdString());
        // A different solver may land on the other side of a rounding edge.
        EXPECT_LE(channelDistance(actual, expected), 1);
        if (actual == expected) ++exact;
    }
    // Near misses are tolerated but must stay rare. The division is in whole numbers: 501 cases
    // would need 501 * 99 / 100 = 495 exact matches.
    EXPECT_GE(exact, cases.size() * 99 / 100);
}

TEST(Hct, KeepsTheToneWhenTheChromaDoesNotFit) {
    // Chroma 200 exists nowhere in sRGB; the tone still holds.
    for (double tone : {10.0, 50.0, 90.0}) {
        const QRgb rgb = vlx::rgbFromHct(120.0, 200.0, tone);
        // The tone is read back from a colour rounded to whole bytes, so it can't be expected to
        // match exactly.
        EXPECT_NEAR(vlx::hctFromRgb(rgb).tone, tone, 0.5);
    }
}

}  // namespace
