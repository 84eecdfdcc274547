// The side panel's item detail page of an identified item with six magic properties (its
// property lines) against the same page of the plain item, in the same run.
//
// BM_DetailOfSixProperties: Display::list_detail of a sword +3 whose definition gives and
// inflicts five statuses; baseline BM_DetailOfPlainItem, the plain sword of the same
// definition. The setup fails the bench when the page does not hold the six lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/select_mode.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "display/display.h"

namespace {

constexpr int SWORD = 150;

struct Page {
  ItemList list;
  Item enchanted, plain;
};

Page& page() {
  static Page p;
  static const bool made = [] {
    auto def = std::make_unique<item_def_struct>(SWORD, "sword", ITEM_WEAPON);
    def->no_dice = 2;
    def->no_sides = 6;
    def->effect_kinds = {MP_HEALTH_STATUS, 0, MP_HEALTH_STATUS, 52, MP_HEALTH_STATUS, 40,
                         MP_INFLICT_STATUS, 1, MP_INFLICT_STATUS, 5};
    wl.defs[SWORD] = std::move(def);
    p.enchanted = make_code(SWORD, 0, MP_WEAPON_BONUS, 3);
    p.plain = Item(SWORD);
    p.list.add(p.enchanted, 1, 1, true);
    p.list.add(p.plain, 1, 1, true);
    d.statbox_mode = SELECT_NORMAL;
    return true;
  }();
  (void)made;
  return p;
}

int property_lines(const Display::ListDetail& detail) {
  int n = 0;
  for (const Display::DetailLine& l : detail.lines)
    if (l.text == "AS/Damage +3" || l.text[0] == '+' || l.text[0] == '>') ++n;
  return n;
}

void BM_DetailOfSixProperties(benchmark::State& state) {
  Page& p = page();
  if (property_lines(d.list_detail(p.list, *p.list.head, 0)) != 6)
    return state.SkipWithError("the page does not list six properties");
  for (auto _ : state) benchmark::DoNotOptimize(d.list_detail(p.list, *p.list.head, 0));
}
BENCHMARK(BM_DetailOfSixProperties);

void BM_DetailOfPlainItem(benchmark::State& state) {
  Page& p = page();
  if (property_lines(d.list_detail(p.list, *p.list.head->next, 0)) != 0)
    return state.SkipWithError("the plain item lists properties");
  for (auto _ : state) benchmark::DoNotOptimize(d.list_detail(p.list, *p.list.head->next, 0));
}
BENCHMARK(BM_DetailOfPlainItem);

}  // namespace
