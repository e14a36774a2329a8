/*
 * Keeps one shared instance of each hook, handed out by reference so that filling or clearing it
 * reaches every caller.
 */
#include "app/home_media/ui/home_media_viewers.h"

namespace vlx {

AreaHook<HomeMediaViewerOpener>& homeMediaViewerHook() {
    // Constructed no later than the first call, so callers need not mind static initialisation
    // order.
    static AreaHook<HomeMediaViewerOpener> hook;
    return hook;
}

AreaHook<HomeMediaComparisonOpener>& homeMediaComparisonHook() {
    static AreaHook<HomeMediaComparisonOpener> hook;
    return hook;
}

AreaHook<HomeMediaPreviewMaker>& homeMediaPreviewHook() {
    static AreaHook<HomeMediaPreviewMaker> hook;
    return hook;
}

}  // namespace vlx
