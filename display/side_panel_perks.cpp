// The side panel's perks page: the player's perks, the twelve equipment slots with their
// icons, and the three sigils.
#include <string>
#include <utility>
#include <vector>

#include "client/local_player.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/side_panel.h"

namespace {

// Indexed by perk number, so the order must follow that of me.perks and a name cannot be moved on
// its own.
const char* const PERK_NAMES[] = {"Lycanthropy immunity", "Dual wield", "Block", "Heavy armour affinity",
                                  "No 2H melee weapons", "Living off the land", "Leeching attacks", "Rage -> MR",
                                  "Detect chest traps", "Drunken immunity", "Mithril affinity", "Undead",
                                  "Inorganic", "Infravision", "No mana", "Immunity to res sickness",
                                  "Hiding weapons", "Vampire"};

struct EquipmentRow {
  // A pointer to a member of Player, so one constant table describes the rows and me.*slot fetches
  // the item worn at the time of the call.
  Item Player::*slot;
  int icon_x, icon_y;
};
// Rings, amulets and the rest are Sentient members reached through the Player.
const EquipmentRow EQUIPMENT[] = {
    {&Player::weapon, 0, 0},    {&Player::shield, 16, 0}, {&Player::hat, 16, 8},   {&Player::armour, 8, 0},
    {&Player::gloves, 24, 0},   {&Player::belt, 24, 16},  {&Player::trousers, 0, 16}, {&Player::boots, 24, 8},
    {&Player::ring1, 0, 8},     {&Player::ring2, 0, 8},   {&Player::amulet, 8, 8}, {&Player::ammo, 0, 24}};

// An artifact's properties are its definition's (kind, value) pairs; another sigil's are
// the magic-property kinds it reports.
std::vector<std::pair<int, int>> sigil_properties(const Item& sigil) {
  std::vector<std::pair<int, int>> out;
  const int base = get_base_code(sigil);
  if (base >= ARTIFACT_FIRST && base <= ARTIFACT_LAST) {
    if (const item_def_struct* def = wl.get_def(sigil)) {
      // Steps by two and checks i + 1, so a kind left without a value at the end is dropped: five
      // entries give two pairs.
      for (size_t i = 0; i + 1 < def->effect_kinds.size(); i += 2)
        out.emplace_back(def->effect_kinds[i], def->effect_kinds[i + 1]);
    }
    // Returns here even without a definition, so an artifact never goes on to the search by kind.
    return out;
  }
  for (int kind = MP_WEAPON_BONUS; kind < MP_LAST; ++kind) {
    int value = 0;
    if (wl.get_effect(sigil, kind, &value)) out.emplace_back(kind, value);
  }
  return out;
}

}  // namespace

std::vector<Display::PanelLine> Display::perks_page_lines() {
  // All 44 lines begin blank, so text can be put at any line and the gaps between the blocks stay
  // empty.
  std::vector<PanelLine> lines(PANEL_PAGE_LINES, PanelLine{"", col_white});
  auto put = [&](int line, const std::string& text, int colour) {
    // Lines past the page's end are dropped, which lets the sigil details run on without counting
    // the room left.
    if (line >= 0 && line < PANEL_PAGE_LINES) lines[static_cast<size_t>(line)] = {text, colour};
  };
  put(0, "Perks ... ", col_white);
  int n = 0;
  for (int perk = 0; perk < static_cast<int>(std::size(PERK_NAMES)); ++perk) {
    if (me.perks[perk]) put(2 + n++, PERK_NAMES[perk], col_white);
  }
  put(n + 3, "Equipped ... ", col_white);
  for (int row = 0; row < static_cast<int>(std::size(EQUIPMENT)); ++row) {
    const Item& item = me.*EQUIPMENT[row].slot;
    put(n + 5 + row, item.code != 0 ? "  " + wl.get_med_name(item, true) : "", get_item_colour(item));
  }
  int line = n + 18;
  put(line, "Sigils ... ", col_white);
  bool any_sigil = false;
  for (const Item* sigil : {&me.sigil1, &me.sigil2, &me.sigil3}) {
    if (sigil->code == 0) continue;
    any_sigil = true;
    ++line;  // the empty line before each sigil
    put(++line, wl.get_med_name_short(*sigil), get_item_colour(*sigil));
    const int detail_colour = lighten_colour(get_item_colour(*sigil));
    if (is_unidentified(*sigil)) {
      put(++line, "unidentified", detail_colour);
    } else if (wl.is_enchanted(*sigil)) {
      for (const auto& [kind, value] : sigil_properties(*sigil)) {
        const std::string text = wl.get_enchant_text(kind, value, 'S');
        if (!text.empty()) put(++line, text, detail_colour);
      }
    }
  }
  // Without a sigil, line still stands on the heading, so the word comes two below it, where the
  // first sigil's name would have been.
  if (!any_sigil) put(line + 2, "None.", col_white);
  return lines;
}

void Display::draw_perks_page(BITMAP* dest) {
  clear_statbox();
  if (statbox_bmp) {
    FONT* const f = text_font(default_font);
    const std::vector<PanelLine> lines = perks_page_lines();
    int perks = 0;
    for (bool on : me.perks) perks += on ? 1 : 0;
    for (int row = 0; row < static_cast<int>(std::size(EQUIPMENT)); ++row) {
      // The icons stand on the sheet's mask colour, which must not show as a square.
      if (special_bmp) {
        masked_blit(special_bmp, statbox_bmp, EQUIPMENT[row].icon_x, EQUIPMENT[row].icon_y, 9, 10 * (perks + 5 + row) + 5, 8,
             8);
      }
    }
    for (size_t n = 0; n < lines.size(); ++n) {
      if (!lines[n].text.empty()) {
        textout_ex(statbox_bmp, f, lines[n].text.c_str(), 9, 5 + 10 * static_cast<int>(n), lines[n].colour, -1);
      }
    }
  }
  blit_statbox(dest);
}
