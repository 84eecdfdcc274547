// The lines that report the player's reordering of the inventory or bank view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/list_reorder.h"

namespace {

// Turns a list of single-step moves into report lines: steps of the same item in a row are summed
// into one record, with 1 counting up and 0 down, and the item number is written in hexadecimal. A
// long report continues on further lines with the same prefix.
const Item A(0x100), B(0xa0);

TEST(ListReorder, ConsecutiveMovesOfOneItemMakeOneRecordInTheirOrder) {
  const std::vector<InventoryMove> moves = {{A, 1}, {A, 1}, {B, 0}, {A, 0}};
  EXPECT_EQ(std::vector<std::string>{"J\t77\t100@2:a0@-1:100@-1:"}, reorder_lines(moves, 77));
  EXPECT_TRUE(reorder_lines({}, 77).empty());
  EXPECT_EQ(std::vector<std::string>{"J\t-1\t100@0:"}, reorder_lines({{A, 1}, {A, 0}}, -1))
      << "moves that cancel still go out";
}

TEST(ListReorder, ALongReportIsSplitAfterNineHundredCharacters) {
  std::vector<InventoryMove> moves;
  std::string all_records;
  // Alternating the items keeps neighbouring moves from merging, so 400 moves give 400 records.
  for (int i = 0; i < 400; ++i) {
    moves.push_back({i % 2 == 0 ? A : B, i % 3 != 0 ? 1 : 0});
    all_records += (i % 2 == 0 ? "100@" : "a0@") + std::string(i % 3 != 0 ? "1:" : "-1:");
  }
  const std::vector<std::string> lines = reorder_lines(moves, 5);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (size_t n = 0; n < lines.size(); ++n) {
    ASSERT_EQ(0u, lines[n].rfind("J\t5\t", 0)) << lines[n];
    const std::string records = lines[n].substr(4);
    if (n + 1 < lines.size()) {
      EXPECT_GT(records.size(), 900u);
      // The longest record, "100@-1:", has 7 characters, hence 900 + 7.
      EXPECT_LE(records.size(), 907u) << "closed by the record that passed the mark";
    }
    joined += records;
  }
  EXPECT_EQ(all_records, joined);
}

}  // namespace
