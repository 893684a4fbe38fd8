// The machine's recent past for rewinding: one saved state per frame, kept as the newest state in
// full and, for every frame before it, the difference to the state after it. The differences are
// the states XORed with each other, packed as runs of unchanged bytes and the changed bytes
// between them; applying the newest difference to the newest state gives the frame before, so no
// full state other than the newest is kept and the oldest frames can be dropped one by one.
//
// The differences live in one ring of bytes capped at the chosen size, the newest dropping the
// oldest; their places are in a second ring counted against the same cap. All buffers are sized
// once, so recording a frame allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zarvex {

// The changes that turn `from` into `to` (both the same size), appended to `into`.
void PackStateDifference(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to,
                         std::vector<std::uint8_t>& into);
// Applies a packed difference to `state` in place; XOR makes it work both ways. A difference that
// does not fit the state throws std::out_of_range and leaves the state partly changed.
void ApplyStateDifference(std::span<const std::uint8_t> difference, std::span<std::uint8_t> state);

class TRewindHistory {
 public:
  // The cap on the ring's bytes; changing it forgets the history.
  void SetCapacity(std::size_t bytes);
  std::size_t Capacity() const { return capacity_; }
  // Forgets every frame, the newest state too.
  void Clear();

  // The buffer the caller saves the frame's state into, then hands over with Record.
  std::vector<std::uint8_t>& NextState() { return next_; }
  // The state in NextState becomes the newest; the one before it joins the ring as a difference.
  void Record();

  // Frames that Back can go to.
  std::size_t Frames() const { return count_; }
  // Bytes of differences held now.
  std::size_t Bytes() const { return bytesHeld_; }
  // The newest state, after Back the one it went back to; empty before a first Record.
  std::span<const std::uint8_t> Newest() const { return newest_; }
  // Goes one frame back: the newest difference is applied and dropped. Needs Frames() > 0.
  std::span<const std::uint8_t> Back();
  // The state `frames` frames before the newest (at most Frames()), the history left as it is;
  // valid until the next call of Older.
  std::span<const std::uint8_t> Older(std::size_t frames);

 private:
  struct TEntry {
    std::uint32_t Offset;
    std::uint32_t Size;
  };
  void DropOldest();
  const TEntry& FromNewest(std::size_t back) const {
    return entries_[(first_ + count_ - 1 - back) % entryRoom_];
  }
  // Turns `state` into the one before by the entry's difference.
  void Undo(const TEntry& entry, std::vector<std::uint8_t>& state) const;
  void Store(std::span<const std::uint8_t> packed);
  const TEntry& Oldest() const { return entries_[first_]; }

  std::size_t capacity_ = 0;
  std::unique_ptr<std::uint8_t[]>
      ring_;  // allocated at the first Record, left untouched until used
  std::size_t ringSize_ = 0;
  std::unique_ptr<TEntry[]> entries_;
  std::size_t entryRoom_ = 0;
  std::size_t first_ = 0;  // the oldest entry
  std::size_t count_ = 0;
  std::size_t write_ = 0;  // where the next difference starts in the ring
  std::size_t bytesHeld_ = 0;
  std::vector<std::uint8_t> newest_;
  std::vector<std::uint8_t> next_;
  std::vector<std::uint8_t> packed_;
  std::vector<std::uint8_t> older_;
};

}  // namespace zarvex
