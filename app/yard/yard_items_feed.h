#pragma once

#include "app/db/streams/library_providers.h"

namespace vlx {

class SwitchingYardState;
class TableStreamThrottle;

// Keeps the state's items and waiting count following media_items: the list
// is read again on a one-off worker after the table changes, at most every
// 0.6 s, every 2 s while background work runs. A failed read keeps the list
// shown. The stream belongs to `owner` and stops with it.
TableStreamThrottle* followYardItems(QObject* owner, const LibraryStreamContext& context, SwitchingYardState& state);

}  // namespace vlx
