// The program the kill test of the move to standard pages starts and kills:
//   vlx_page_move_driver <database file> <key as 64 hex digits>
// moves the file to standard pages; exits 0 when it moved, 1 when it did not.
#include "app/db/page_size_migration.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vlx_page_move_driver <database file> <key hex>\n");
        return 2;
    }
    const auto moved = vlx::moveToStandardPages(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]));
    if (!moved) std::fprintf(stderr, "not moved: %s\n", moved.error().toLocal8Bit().constData());
    return moved ? 0 : 1;
}
