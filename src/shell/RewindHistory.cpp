#include "shell/RewindHistory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zarvex {

namespace {

// A changed stretch ends only at this many unchanged bytes: shorter gaps cost more as a run than
// as XORed bytes.
constexpr std::size_t kMinimumRun = 4;
// Each difference's place costs this share of the cap: one place for every 128 bytes of ring.
constexpr std::size_t kBytesPerEntry = 128;

void PutCount(std::vector<std::uint8_t>& into, std::size_t value) {
  while (value >= 0x80) {
    into.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  into.push_back(static_cast<std::uint8_t>(value));
}

std::size_t GetCount(std::span<const std::uint8_t> bytes, std::size_t& at) {
  std::size_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= bytes.size()) throw std::out_of_range("a state difference ends inside a count");
    const std::uint8_t byte = bytes[at++];
    value |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  throw std::out_of_range("a state difference has an overlong count");
}

// The first index from `at` where the two differ, eight bytes at a time.
std::size_t FirstChange(const std::uint8_t* a, const std::uint8_t* b, std::size_t at,
                        std::size_t size) {
  while (at + 8 <= size) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + at, 8);
    std::memcpy(&y, b + at, 8);
    if (x != y) break;
    at += 8;
  }
  while (at < size && a[at] == b[at]) ++at;
  return at;
}

}  // namespace

void PackStateDifference(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to,
                         std::vector<std::uint8_t>& into) {
  const std::uint8_t* a = from.data();
  const std::uint8_t* b = to.data();
  const std::size_t size = std::min(from.size(), to.size());
  std::size_t at = 0;
  while (true) {
    const std::size_t changed = FirstChange(a, b, at, size);
    if (changed == size) return;
    std::size_t end = changed;
    while (end < size) {
      if (a[end] != b[end]) {
        ++end;
        continue;
      }
      std::size_t same = end;
      while (same < size && same - end < kMinimumRun && a[same] == b[same]) ++same;
      if (same - end >= kMinimumRun || same == size) break;
      end = same;
    }
    PutCount(into, changed - at);
    PutCount(into, end - changed);
    for (std::size_t i = changed; i < end; ++i) into.push_back(a[i] ^ b[i]);
    at = end;
  }
}

void ApplyStateDifference(std::span<const std::uint8_t> difference, std::span<std::uint8_t> state) {
  std::size_t at = 0;
  std::size_t position = 0;
  while (at < difference.size()) {
    position += GetCount(difference, at);
    const std::size_t changed = GetCount(difference, at);
    if (changed > difference.size() - at || position > state.size() ||
        changed > state.size() - position)
      throw std::out_of_range("a state difference runs past its state");
    for (std::size_t i = 0; i < changed; ++i) state[position + i] ^= difference[at + i];
    position += changed;
    at += changed;
  }
}

void TRewindHistory::SetCapacity(std::size_t bytes) {
  if (bytes == capacity_) return;
  Clear();
  capacity_ = bytes;
  ring_.reset();
  entries_.reset();
  ringSize_ = entryRoom_ = 0;
}

void TRewindHistory::Clear() {
  first_ = count_ = write_ = bytesHeld_ = 0;
  newest_.clear();
}

// States differ in size with the notes the sound latch holds: the shorter is taken as padded
// with zeros, and each difference starts with the size of the state it goes back to.
void TRewindHistory::Record() {
  if (capacity_ == 0) return;
  if (!newest_.empty()) {
    const std::size_t newer = next_.size();
    const std::size_t older = newest_.size();
    const std::size_t size = std::max(newer, older);
    next_.resize(size);
    newest_.resize(size);
    packed_.clear();
    PutCount(packed_, older);
    PackStateDifference(newest_, next_, packed_);
    next_.resize(newer);
    Store(packed_);
  }
  std::swap(newest_, next_);
  // Room for the packed difference of two whole states, so that no later frame grows it.
  if (packed_.capacity() < 2 * newest_.size() + 16) packed_.reserve(2 * newest_.size() + 16);
}

// A difference that cannot fit at all breaks the chain: what came before it is dropped.
void TRewindHistory::Store(std::span<const std::uint8_t> packed) {
  if (!ring_) {
    entryRoom_ = std::max<std::size_t>(1, capacity_ / kBytesPerEntry);
    ringSize_ = capacity_ - std::min(capacity_, entryRoom_ * sizeof(TEntry));
    ring_.reset(new std::uint8_t[ringSize_]);
    entries_.reset(new TEntry[entryRoom_]);
  }
  const std::size_t size = std::max<std::size_t>(packed.size(), 1);
  if (size > ringSize_) {
    first_ = count_ = write_ = bytesHeld_ = 0;
    return;
  }
  if (count_ == entryRoom_) DropOldest();
  // The oldest differences lie ahead of the write position; those in the way go.
  if (write_ + size > ringSize_) {
    while (count_ > 0 && Oldest().Offset >= write_) DropOldest();
    write_ = 0;
  }
  while (count_ > 0 && Oldest().Offset >= write_ && Oldest().Offset < write_ + size) DropOldest();
  std::memcpy(ring_.get() + write_, packed.data(), packed.size());
  entries_[(first_ + count_) % entryRoom_] = {static_cast<std::uint32_t>(write_),
                                              static_cast<std::uint32_t>(packed.size())};
  ++count_;
  write_ += size;
  bytesHeld_ += packed.size();
}

void TRewindHistory::DropOldest() {
  bytesHeld_ -= Oldest().Size;
  first_ = (first_ + 1) % entryRoom_;
  --count_;
}

void TRewindHistory::Undo(const TEntry& entry, std::vector<std::uint8_t>& state) const {
  const std::span<const std::uint8_t> packed(ring_.get() + entry.Offset, entry.Size);
  std::size_t at = 0;
  const std::size_t older = GetCount(packed, at);
  state.resize(std::max(older, state.size()));
  ApplyStateDifference(packed.subspan(at), state);
  state.resize(older);
}

std::span<const std::uint8_t> TRewindHistory::Back() {
  if (count_ == 0) return newest_;
  const TEntry entry = FromNewest(0);
  Undo(entry, newest_);
  --count_;
  bytesHeld_ -= entry.Size;
  write_ = entry.Offset;
  return newest_;
}

std::span<const std::uint8_t> TRewindHistory::Older(std::size_t frames) {
  older_.assign(newest_.begin(), newest_.end());
  for (std::size_t back = 0; back < std::min(frames, count_); ++back)
    Undo(FromNewest(back), older_);
  return older_;
}

}  // namespace zarvex
