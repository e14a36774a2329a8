/*
 * Picks a video's camera make, model and place from its tag map, trying a list of keys for each
 * field through pickTagValue. The fields are looked up independently, so a missing make does not
 * hold back the model.
 */
#include "app/naming/item_facts/capture_tags.h"

#include "app/naming/routines/prompt_text.h"

namespace vlx {

CaptureTags captureTagsOf(const QHash<QString, QString>& tags) {
    CaptureTags capture;
    capture.make = pickTagValue(
        tags, {QStringLiteral("make"), QStringLiteral("com.apple.quicktime.make"), QStringLiteral("manufacturer")}, 80);
    capture.model = pickTagValue(tags, {QStringLiteral("model"), QStringLiteral("com.apple.quicktime.model")}, 80);
    capture.location = pickTagValue(tags,
                                    {QStringLiteral("location"), QStringLiteral("com.apple.quicktime.location.iso6709"),
                                     QStringLiteral("location-eng"), QStringLiteral("gps_coordinates")},
                                    96);
    return capture;
}

}  // namespace vlx
