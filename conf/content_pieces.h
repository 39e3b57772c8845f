// The new content of a file as pieces of text that stay where they already
// are (the bytes of the file as read, a new line held by the caller), to be
// written one after another. A change thus writes the unchanged stretches of
// smb.conf straight from the buffer they were read into, without joining
// them into a second copy of the file first.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class ContentPieces {
 public:
  ContentPieces() = default;
  explicit ContentPieces(std::string_view whole) { Add(whole); }

  // Adds `piece`, which must stay valid until the content is written; a
  // piece that starts where the last one ends extends it.
  void Add(std::string_view piece) {
    if (piece.empty()) return;
    size_ += piece.size();
    if (!pieces_.empty() && pieces_.back().data() + pieces_.back().size() == piece.data()) {
      pieces_.back() = std::string_view(pieces_.back().data(), pieces_.back().size() + piece.size());
      return;
    }
    pieces_.push_back(piece);
  }

  const std::vector<std::string_view>& Pieces() const { return pieces_; }
  // Bytes in all pieces together.
  size_t Size() const { return size_; }

 private:
  std::vector<std::string_view> pieces_;
  size_t size_ = 0;
};
