// The colours of item names and spells in the side panel and its lists: spell-carrying
// items take their spell's school colour, dyed and tinted items their own, everything else
// a colour for what it is (cursed, unidentified, blessed, artifact, ...). A spell's school
// colour darkens with its circle.
#include <algorithm>

#include "client/local_player.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "world/creatures/health.h"

namespace {

int nibble_colour(uint32_t bits, int red_shift) {
  return makecol(static_cast<int>((bits >> red_shift) & 15) * 16, static_cast<int>((bits >> (red_shift - 4)) & 15) * 16,
                 static_cast<int>((bits >> (red_shift - 8)) & 15) * 16);
}

}  // namespace

int Display::get_item_colour(const Item& item) {
  const int base = get_base_code(item);
  if (carries_spell(base)) {
    return get_school_colour(get_modifier(item));
  }
  if (base == BASE_AVATAR_SCROLL && item.ext != 0) {
    if (item.ext & (1u << 14)) return makecol(128, 240, 128);
    if (item.ext & (1u << 15)) return makecol(128, 128, 240);
    if (item.ext & 0xFFFu) return nibble_colour(item.ext & 0xFFFu, 8);
  } else if (base == BASE_DYE) {
    return nibble_colour(item.code, 20);
  }
  // Trap detection sees through hidden curses as well.
  if (is_cursed(item) && (me.get_health(HN_DETECT_TRAPS) != 0 || !curse_is_hidden(item))) return col_red;
  if (is_unidentified(item)) return col_orange;
  if (is_blessed(item)) return col_pale_violet;
  if (wl.is_lesser_artifact(item)) return col_yellow_green;
  if (wl.is_artifact(item)) return col_gold;
  if (is_quest_item(item)) return col_sky_blue;
  if (wl.get_parent_code(item).code == static_cast<uint32_t>(BASE_DUSTY_URN)) return col_periwinkle;
  if (base == BASE_CARD) return makecol(200, 164, 109);
  if (wl.is_named(item)) return col_purple;
  if (wl.is_enchanted(item)) return col_green;
  return col_light_grey;
}

int Display::get_school_colour(int spell) {
  const uint32_t c = common_config.get_hex(sprintf_to_string("schoolcolor%x", spells.get_skill(spell)));
  if (c == 0) return makecol(204, 204, 204);
  const int circle = spells.get_circle(spell);
  auto darken = [circle](uint32_t channel) {
    const int ch = static_cast<int>(channel & 255);
    return ch - ch * circle / 32;
  };
  return makecol(darken(c >> 16), darken(c >> 8), darken(c));
}

int Display::lighten_colour(int colour) {
  auto lift = [](int channel) { return std::min(255, static_cast<int>(channel * 0.6 + 64)); };
  return makecol(lift(getr(colour)), lift(getg(colour)), lift(getb(colour)));
}
