// Names of the language (functions, messages, variables) are
// case-insensitive. Tables keep them upper case and look them up with the
// name as written: the hash and the comparison fold ASCII case on the fly,
// eight bytes at a time, so a lookup copies nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xb {

constexpr char upperChar(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

namespace detail {
template <class T>
inline uint64_t load(const char* p) noexcept {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Up to eight bytes of s from `at`, zero-filled, without reading outside s
// and without byte-by-byte stores (fixed-size loads only).
inline uint64_t loadWord(std::string_view s, size_t at) noexcept {
  const char* p = s.data() + at;
  size_t n = s.size() - at;
  if (n >= 8) return load<uint64_t>(p);
  if (s.size() >= 8) return load<uint64_t>(s.data() + s.size() - 8) >> (8 * (8 - n));
  if (n >= 4) return load<uint32_t>(p) | (load<uint32_t>(p + n - 4) << (8 * (n - 4)));
  if (n >= 2) return load<uint16_t>(p) | (load<uint16_t>(p + n - 2) << (8 * (n - 2)));
  return n ? static_cast<unsigned char>(*p) : 0;
}
// The word with its ASCII lower-case letters made upper case.
inline uint64_t upperWord(uint64_t w) noexcept {
  constexpr uint64_t k7f = 0x7f7f7f7f7f7f7f7full, k80 = 0x8080808080808080ull, k01 = 0x0101010101010101ull;
  uint64_t low7 = w & k7f;
  uint64_t geA = low7 + (0x80 - 'a') * k01;      // high bit: byte >= 'a'
  uint64_t gtZ = low7 + (0x80 - 'z' - 1) * k01;  // high bit: byte > 'z'
  uint64_t lower = geA & ~gtZ & ~w & k80;        // ASCII bytes from 'a' to 'z'
  return w ^ (lower >> 2);                       // clear their 0x20 bit
}
}  // namespace detail

// The hash of s eight bytes at a time, its ASCII letters folded to upper
// case when `fold`.
template <bool fold>
size_t wordHash(std::string_view s) noexcept {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ s.size();
  for (size_t i = 0; i < s.size(); i += 8) {
    const uint64_t w = detail::loadWord(s, i);
    h ^= fold ? detail::upperWord(w) : w;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  return static_cast<size_t>(h);
}

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return wordHash<true>(s); }
};

struct NameEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i += 8)
      if (detail::upperWord(detail::loadWord(a, i)) != detail::upperWord(detail::loadWord(b, i))) return false;
    return true;
  }
};

// A map keyed by names, found in any case.
template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, NameEq>;

// A small open-addressing table keyed by names, for the lookups on the
// hottest paths (message sends): one hash, no division, and names of up to
// 32 bytes compared as four upper-cased words kept in the entry. Keys are
// stored upper case.
template <class V>
class FlatNameMap {
public:
  V* find(std::string_view key) noexcept {
    size_t i = indexOf(key);
    return i == kNone ? nullptr : &slots_[i].value;
  }
  const V* find(std::string_view key) const noexcept { return const_cast<FlatNameMap*>(this)->find(key); }

  // The value under key, inserted default-made when absent.
  V& operator[](std::string_view key) {
    if (V* v = find(key)) return *v;
    if ((size_ + 1) * 2 > slots_.size()) grow();
    Probe p(key);
    size_t i = p.hash & mask();
    while (slots_[i].used) i = (i + 1) & mask();
    Slot& s = slots_[i];
    s.used = true;
    s.hash = p.hash;
    std::memcpy(s.words, p.words, sizeof s.words);
    s.key.resize(key.size());
    for (size_t k = 0; k < key.size(); ++k) s.key[k] = upperChar(key[k]);
    ++size_;
    return s.value;
  }

  void erase(std::string_view key) {
    size_t i = indexOf(key);
    if (i == kNone) return;
    // Backward-shift deletion keeps every probe sequence unbroken.
    slots_[i] = Slot{};
    for (size_t j = (i + 1) & mask(); slots_[j].used; j = (j + 1) & mask()) {
      size_t home = slots_[j].hash & mask();
      // Move j back into the hole when its home does not lie in (i, j].
      if (((j - home) & mask()) >= ((j - i) & mask())) {
        slots_[i] = std::move(slots_[j]);
        slots_[j] = Slot{};
        i = j;
      }
    }
    --size_;
  }

  size_t size() const noexcept { return size_; }

private:
  static constexpr size_t kNone = ~size_t{0};
  static constexpr size_t kShort = 32;  // names compared as words

  // The key's hash and, for a short key, its upper-cased words.
  struct Probe {
    explicit Probe(std::string_view key) noexcept : size(key.size()) {
      if (size > kShort) {
        hash = NameHash{}(key);
        return;
      }
      uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
      for (size_t i = 0, w = 0; i < size; i += 8, ++w) {
        words[w] = detail::upperWord(detail::loadWord(key, i));
        h ^= words[w];
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
      }
      hash = static_cast<size_t>(h);
    }
    size_t size;
    size_t hash = 0;
    uint64_t words[kShort / 8] = {};
  };

  struct Slot {
    size_t hash = 0;
    bool used = false;
    uint64_t words[kShort / 8] = {};
    V value{};
    std::string key;
  };

  size_t mask() const noexcept { return slots_.size() - 1; }
  size_t indexOf(std::string_view key) const noexcept {
    if (slots_.empty()) return kNone;
    Probe p(key);
    for (size_t i = p.hash & mask();; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (!s.used) return kNone;
      if (s.hash != p.hash || s.key.size() != p.size) continue;
      if (p.size > kShort ? NameEq{}(s.key, key)
                          : (s.words[0] == p.words[0] && s.words[1] == p.words[1] && s.words[2] == p.words[2] &&
                             s.words[3] == p.words[3]))
        return i;
    }
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (Slot& s : old) {
      if (!s.used) continue;
      size_t i = s.hash & mask();
      while (slots_[i].used) i = (i + 1) & mask();
      slots_[i] = std::move(s);
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, at most half full
  size_t size_ = 0;
};

}  // namespace xb
