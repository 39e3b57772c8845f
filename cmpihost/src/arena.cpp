#include "arena.h"

#include <cstdlib>
#include <vector>

namespace cmpihost::detail {

namespace {
thread_local Arena* currentArena = nullptr;
}  // namespace

Arena::~Arena() {
  // Newest first: later objects may refer to earlier ones.
  while (!objects_.empty()) {
    auto last = std::prev(objects_.end());
    std::unique_ptr<Object> doomed = std::move(last->second);
    objects_.erase(last);
    doomed.reset();
  }
  for (void* block : blocks_) std::free(block);
}

void Arena::add(std::unique_ptr<Object> object) {
  std::lock_guard<std::mutex> lock(mutex_);
  object->arena = this;
  object->serial = nextSerial_++;
  objects_.emplace(object->serial, std::move(object));
}

void Arena::destroy(Object* object) {
  std::unique_ptr<Object> doomed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(object->serial);
    if (it == objects_.end() || it->second.get() != object) return;
    doomed = std::move(it->second);
    objects_.erase(it);
  }
}

std::uint64_t Arena::mark() {
  std::lock_guard<std::mutex> lock(mutex_);
  return nextSerial_;
}

void Arena::releaseSince(std::uint64_t mark) {
  std::vector<std::unique_ptr<Object>> doomed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = objects_.lower_bound(mark); it != objects_.end();) {
      if (it->second->pinned) {
        ++it;
        continue;
      }
      doomed.push_back(std::move(it->second));
      it = objects_.erase(it);
    }
  }
  while (!doomed.empty()) doomed.pop_back();  // newest first
}

void* Arena::allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.insert(block);
  return block;
}

void* Arena::reallocate(void* block, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return nullptr;
  void* moved = std::realloc(block, size == 0 ? 1 : size);
  if (moved == nullptr) return nullptr;
  blocks_.erase(it);
  blocks_.insert(moved);
  return moved;
}

bool Arena::free(void* block) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return false;
  blocks_.erase(it);
  std::free(block);
  return true;
}

std::size_t Arena::objectCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return objects_.size();
}

Arena& CurrentArena(Arena& fallback) { return currentArena ? *currentArena : fallback; }

ArenaScope::ArenaScope(Arena& arena) : previous_(currentArena) { currentArena = &arena; }

ArenaScope::~ArenaScope() { currentArena = previous_; }

}  // namespace cmpihost::detail
