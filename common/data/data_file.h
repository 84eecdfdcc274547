#pragma once
// Shared reader of the tab-separated game data files under dat/: each line is
// trimmed, empty lines and '#' comments are skipped, and the rest is split at
// every tab with empty fields kept.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

using DataFields = std::vector<std::string>;

// Calls `take` for each data line with its fields and its 1-based line number;
// `take` returns false to stop reading. False when the file cannot be opened or read.
bool for_each_data_line(const std::string& path,
                        const std::function<bool(const DataFields&, int)>& take);

// True when the file can be opened for reading.
bool file_readable(const std::string& path);

// True when the line has at least `needed` fields; otherwise logs that the line
// of `path` is skipped. Loaders never read columns a line does not have.
bool has_fields(const DataFields& fields, std::size_t needed, const char* path, int line_no);

// Column i, or "" when the line is shorter.
const std::string& field_or_empty(const DataFields& fields, std::size_t i);

// Reads a decimal number that must start with a digit (after an optional sign),
// as scanf's %d would; false otherwise.
bool parse_strict_int(const std::string& text, int& value);

// Reads a hexadecimal number that must start with a hex digit; false otherwise.
bool parse_strict_hex(const std::string& text, unsigned long& value);

// O(1) lookup by id over records kept in an ordered map: ids 0..kMaxDenseId
// are indexed directly, others fall back to the map. Rebuild after every change
// of the map; the map's nodes never move, so the pointers stay valid.
template <class Record>
class DenseIndex {
 public:
  static constexpr int kMaxDenseId = 0xFFFF;

  void rebuild(const std::map<int, Record>& records) {
    slots_.clear();
    records_ = &records;
    for (const auto& [id, record] : records) {
      if (id < 0 || id > kMaxDenseId) continue;
      if (static_cast<std::size_t>(id) >= slots_.size()) slots_.resize(static_cast<std::size_t>(id) + 1, nullptr);
      slots_[static_cast<std::size_t>(id)] = &record;
    }
  }

  const Record* find(int id) const {
    if (id >= 0 && id <= kMaxDenseId) {
      return static_cast<std::size_t>(id) < slots_.size() ? slots_[static_cast<std::size_t>(id)] : nullptr;
    }
    if (!records_) return nullptr;
    auto it = records_->find(id);
    return it == records_->end() ? nullptr : &it->second;
  }

 private:
  std::vector<const Record*> slots_;
  const std::map<int, Record>* records_ = nullptr;
};
