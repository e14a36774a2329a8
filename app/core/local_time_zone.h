#pragma once

namespace vlx {

// With TZ unset, the C library looks at /etc/localtime again on every
// conversion to local time (a stat and often a read), and Qt converts through
// it for each QDateTime: thousands of rows shown or exported meant thousands
// of file reads. Naming the zone file in TZ makes it read once. A TZ the user
// set is left as it is; a zone changed while the program runs is taken up at
// its next start.
void readLocalTimeZoneOnce();

}  // namespace vlx
