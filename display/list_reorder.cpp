/*
 * Condenses the recorded moves, in their order, into as few records and lines as the runs of equal
 * items and the length limit allow.
 */
#include "display/list_reorder.h"

#include "common/strings.h"

namespace {
constexpr size_t MAX_RECORDS_TEXT = 900;
}

std::vector<std::string> reorder_lines(const std::vector<InventoryMove>& moves, int partner_id) {
  std::vector<std::string> lines;
  std::string records;
  const std::string head = sprintf_to_string("J\t%d\t", partner_id);
  for (size_t i = 0; i < moves.size();) {
    const Item item = moves[i].item;
    int count = 0;
    // Up, up, down gives 1; a run that cancels out is still reported, as 0.
    for (; i < moves.size() && moves[i].item == item; ++i) count += moves[i].direction == 1 ? 1 : -1;
    records += sprintf_to_string("%s@%d:", item.str().c_str(), count);
    if (records.size() > MAX_RECORDS_TEXT) {
      lines.push_back(head + records);
      records.clear();
    }
  }
  if (!records.empty()) lines.push_back(head + records);
  return lines;
}
