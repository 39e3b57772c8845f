// CMPIBrokerMemFT: memory that lives as long as the current request, marks
// for freeing what was made since, and explicit frees.
#include <cstring>

#include "broker_core.h"
#include "encapsulated.h"

// The opaque mark handed out by mark(): which arena, and from which object on.
struct _CMPIGcStat {
  cmpihost::detail::Arena* arena;
  std::uint64_t mark;
};

namespace cmpihost::detail {

namespace {

Arena& ArenaFor(const CMPIBroker* mb) { return CurrentArena(LongLivedArena(CoreOf(mb))); }

CMPIGcStat* Mark(const CMPIBroker* mb, CMPIStatus* rc) {
  Arena& arena = ArenaFor(mb);
  auto* gc = static_cast<CMPIGcStat*>(arena.allocate(sizeof(CMPIGcStat)));
  if (gc == nullptr) {
    SetRc(rc, CMPI_RC_ERROR_SYSTEM);
    return nullptr;
  }
  gc->arena = &arena;
  gc->mark = arena.mark();
  SetRc(rc, CMPI_RC_OK);
  return gc;
}

CMPIStatus ReleaseMark(const CMPIBroker*, const CMPIGcStat* gc) {
  if (gc == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  gc->arena->releaseSince(gc->mark);
  return Ok();
}

void* Malloc(const CMPIBroker* mb, size_t size) { return ArenaFor(mb).allocate(size); }

void* Calloc(const CMPIBroker* mb, size_t nElems, size_t sizeElem) {
  if (sizeElem != 0 && nElems > static_cast<size_t>(-1) / sizeElem) return nullptr;
  void* block = ArenaFor(mb).allocate(nElems * sizeElem);
  if (block != nullptr) std::memset(block, 0, nElems * sizeElem);
  return block;
}

void* Realloc(const CMPIBroker* mb, void* ptr, size_t size) {
  if (ptr == nullptr) return Malloc(mb, size);
  if (void* moved = ArenaFor(mb).reallocate(ptr, size)) return moved;
  return LongLivedArena(CoreOf(mb)).reallocate(ptr, size);
}

char* StrDup(const CMPIBroker* mb, const char* str) {
  if (str == nullptr) return nullptr;
  size_t size = std::strlen(str) + 1;
  auto* copy = static_cast<char*>(ArenaFor(mb).allocate(size));
  if (copy != nullptr) std::memcpy(copy, str, size);
  return copy;
}

void Free(const CMPIBroker* mb, void* ptr) {
  if (ptr == nullptr) return;
  if (!ArenaFor(mb).free(ptr)) LongLivedArena(CoreOf(mb)).free(ptr);
}

void FreeInstance(const CMPIBroker*, CMPIInstance* inst) { ReleaseObject(AsInstance(inst)); }
void FreeObjectPath(const CMPIBroker*, CMPIObjectPath* op) { ReleaseObject(AsPath(op)); }
void FreeArgs(const CMPIBroker*, CMPIArgs* args) { ReleaseObject(AsArgs(args)); }
void FreeString(const CMPIBroker*, CMPIString* str) { ReleaseObject(AsString(str)); }
void FreeArray(const CMPIBroker*, CMPIArray* array) { ReleaseObject(AsArray(array)); }
void FreeDateTime(const CMPIBroker*, CMPIDateTime* dt) { ReleaseObject(AsDateTime(dt)); }
void FreeSelectExp(const CMPIBroker*, CMPISelectExp*) {}

}  // namespace

const CMPIBrokerMemFT* BrokerMemFT() {
  static const CMPIBrokerMemFT ft = [] {
    CMPIBrokerMemFT t{};
    t.ftVersion = CMPIVersion200;
    t.mark = &Mark;
    t.release = &ReleaseMark;
    t.cmpiMalloc = &Malloc;
    t.cmpiCalloc = &Calloc;
    t.cmpiRealloc = &Realloc;
    t.cmpiStrDup = &StrDup;
    t.cmpiFree = &Free;
    t.freeInstance = &FreeInstance;
    t.freeObjectPath = &FreeObjectPath;
    t.freeArgs = &FreeArgs;
    t.freeString = &FreeString;
    t.freeArray = &FreeArray;
    t.freeDateTime = &FreeDateTime;
    t.freeSelectExp = &FreeSelectExp;
    return t;
  }();
  return &ft;
}

}  // namespace cmpihost::detail
