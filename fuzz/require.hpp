// What a fuzz target checks of a result: a failed check says what failed
// and aborts, which libFuzzer keeps as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
