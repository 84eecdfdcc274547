#pragma once
// A table of rows, one per entry of a seam (a struct of plain function pointers declared
// with their neutral answers): each row calls its entry with plausible arguments and checks
// the neutral answer. A seam with an entry that has no row does not compile.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

template <class Seam>
struct SeamRow {
  const char* entry;
  void (*check)(const Seam& seam);
};

// Runs every row on the seam as declared (a fresh instance) and, when given, on the
// program's own instance, which must then hold the same neutral answers.
template <class Seam, std::size_t N>
void walk_seam(const char* name, const SeamRow<Seam> (&rows)[N], const Seam* program_instance = nullptr) {
  static_assert(sizeof(Seam) == N * sizeof(void (*)()), "every entry of the seam has a row");
  const Seam fresh{};
  for (const SeamRow<Seam>& row : rows) {
    SCOPED_TRACE(std::string(name) + "." + row.entry);
    row.check(fresh);
    if (program_instance) row.check(*program_instance);
  }
}
