// What a test build sees of the scans' switch to two-way (QP_SEARCH_PROBE,
// set only on the engine objects of the probe tests, tests/sjis/CMakeLists.txt;
// no shipped file is built so): how many times a scan switched, and the
// start of the first window the two-way matcher examined after the last
// switch (forward the lowest, backward the highest).  Elsewhere the note is
// nothing, and the scans compile as if it were not there.
#ifndef SJIS_SEARCH_PROBE_H
#define SJIS_SEARCH_PROBE_H

#include <stdint.h>

#if defined(QP_SEARCH_PROBE)
struct TwoWayProbe {
  int64_t switches;
  const unsigned char *firstWindow;
};

// One thread at a time: the probe tests run their searches in turn.
extern TwoWayProbe twoWayProbe;

inline void NoteTwoWay(const unsigned char *firstWindow) {
  twoWayProbe.switches++;
  twoWayProbe.firstWindow = firstWindow;
}
#else
inline void NoteTwoWay(const unsigned char *) {}
#endif

#endif
