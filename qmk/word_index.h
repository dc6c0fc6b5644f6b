// A hash index over the spellings of a table (keywords, function names):
// spelling -> row index, built once from the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A hash index over the spellings of a table: spelling -> row index. Rows
// with the same spelling are chained in table order.
class QmkWordIndex {
public:
  template <class Spelling>
  QmkWordIndex(int rows, Spelling spelling) : rows_(static_cast<size_t>(rows)) {
    size_t size = 16;
    while (size < 2 * rows_.size()) size *= 2;
    slots_.assign(size, Slot{-1, 0});
    mask_ = size - 1;
    for (int r = 0; r < rows; r++) {
      Row& row = rows_[r];
      row.word = spelling(r);
      row.length = std::strlen(row.word);
      const uint32_t hash = Hash(row.word, row.length);
      for (size_t s = hash & mask_;; s = (s + 1) & mask_) {
        const Slot at = slots_[s];
        if (at.row < 0) {
          slots_[s] = Slot{r, hash};
          break;
        }
        if (at.hash == hash && Same(at.row, row.word, row.length)) {
          int last = at.row;
          while (rows_[last].next >= 0) last = rows_[last].next;
          rows_[last].next = r;
          break;
        }
      }
    }
  }

  // The first row with the spelling, or -1. A slot keeps the hash of its
  // spelling, so that the probe compares texts only where the hashes agree.
  int First(const char* s, size_t n) const { return First(s, n, Hash(s, n)); }
  // The same with the spelling's hash (Hash) worked out by the caller.
  int First(const char* s, size_t n, uint32_t hash) const {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot at = slots_[i];
      if (at.row < 0) return -1;
      if (at.hash == hash && Same(at.row, s, n)) return at.row;
    }
  }
  // The hash of a spelling.
  static uint32_t Hash(const char* s, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; i++) h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
    return h;
  }
  // The next row with the same spelling, or -1.
  int Next(int row) const { return rows_[row].next; }

private:
  struct Row {
    const char* word = nullptr;
    size_t length = 0;
    int next = -1;
  };
  struct Slot {
    int row;
    uint32_t hash;
  };
  bool Same(int row, const char* s, size_t n) const {
    return rows_[row].length == n && std::memcmp(rows_[row].word, s, n) == 0;
  }

  std::vector<Row> rows_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};
