// What a Library keeps, shared with the MI handles it hands out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arena.h"
#include "cmpihost/host.h"

namespace cmpihost::detail {

enum class HandoutKind { Instance, Method, Association, Indication };

// One record a factory returned: the handle it held then, and whether its
// cleanup has been done.
struct Handout {
  HandoutKind kind;
  void* record;
  void* hdl;
  bool cleaned;
};

struct LibraryState {
  ~LibraryState();

  Host* host = nullptr;
  std::string path;
  void* handle = nullptr;        // dlopen handle
  std::unique_ptr<Arena> arena;  // objects made by the factories
  std::vector<Handout> handouts;
  bool cleanupOnUnload = true;
};

// Calls the cleanup entry of a handed-out record. Every hand-out counts as
// one reference to the provider object: an entry point called twice returns
// the same record twice, and the first cleanup clears its hdl, so the first
// cleanup of each hand-out puts back the hdl it was handed out with. A
// hand-out is cleaned unless the cleanup refused (CMPI_RC_DO_NOT_UNLOAD,
// CMPI_RC_NEVER_UNLOAD).
Outcome Cleanup(LibraryState& library, Handout& handout, const Context& ctx, bool terminating);

}  // namespace cmpihost::detail
