// The tools an administrator would otherwise use, run as whole commands on
// the same generated files: cat, Samba's testparm, and augtool with its
// Samba lens. None of them touches the machine's /etc: they read the
// generated file where it lies, and augtool works under a root of its own.
#pragma once

#include <string>

#include "bench_inputs.h"

namespace bench {

// Above this many shares augtool is not run: its time grows with the square
// of the file.
inline constexpr int kMaxAugtoolShares = 10000;
// From this many shares augtool runs once, whatever the repetitions asked.
inline constexpr int kOneAugtoolRunFrom = 10000;

// cat, testparm, and (up to kMaxAugtoolShares) augtool_modify,
// augtool_create and augtool_delete. augtool works in workDir.
void RegisterPeerBenchmarks(const ConfInput& input, const std::string& workDir);

}  // namespace bench
