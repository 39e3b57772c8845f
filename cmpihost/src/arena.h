// Ownership of the encapsulated objects the broker hands out.
//
// Every object lives in an arena. A request opens an arena of its own that is
// emptied when the request ends; clones and objects made outside any request
// go to the host's long-lived arena. CMPI release() frees one object at once,
// wherever it lives. Objects the host hands in to a provider (the context,
// the result, the request's path, instance and arguments) are pinned:
// release() on them does nothing and the request frees them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace cmpihost::detail {

struct BrokerCore;
class Arena;

// Base of every encapsulated object; the CMPI record's hdl points here.
struct Object {
  virtual ~Object() = default;
  Arena* arena = nullptr;
  std::uint64_t serial = 0;
  bool pinned = false;
};

class Arena {
 public:
  explicit Arena(BrokerCore& core) : core_(core) {}
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  BrokerCore& core() const { return core_; }

  // Takes ownership and returns the object.
  template <typename T>
  T* adopt(std::unique_ptr<T> object) {
    T* raw = object.get();
    add(std::move(object));
    return raw;
  }
  void destroy(Object* object);

  // Serial of the next object: a mark for releaseSince.
  std::uint64_t mark();
  void releaseSince(std::uint64_t mark);

  // Plain memory handed out by the memory services.
  void* allocate(std::size_t size);
  void* reallocate(void* block, std::size_t size);  // nullptr if not ours
  bool free(void* block);                            // false if not ours

  std::size_t objectCount() const;

 private:
  void add(std::unique_ptr<Object> object);

  BrokerCore& core_;
  mutable std::mutex mutex_;
  std::uint64_t nextSerial_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Object>> objects_;
  std::set<void*> blocks_;
};

// The arena new objects go to on this thread: the innermost open request's,
// or fallback when no request is open.
Arena& CurrentArena(Arena& fallback);

// Makes `arena` the current one on this thread for the scope's life.
class ArenaScope {
 public:
  explicit ArenaScope(Arena& arena);
  ~ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  Arena* previous_;
};

}  // namespace cmpihost::detail
