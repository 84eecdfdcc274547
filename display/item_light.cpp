// The light colour an item's sprite gives its black pixels.
#include "common/config.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "display/display.h"

namespace {

// Warm for strong sources, cooler for weak ones; hexed bodies glow apart from all of them.
const LightColour LIGHT_STRONG{255, 208, 112, true, false};   // light 144 and above
const LightColour LIGHT_BRIGHT{255, 160, 64, true, false};    // 80 and above
const LightColour LIGHT_FAINT{112, 144, 255, true, false};    // below 16, or a name ending in '_'
const LightColour LIGHT_ORDINARY{224, 128, 48, true, false};  // the rest
const LightColour LIGHT_HEXED{96, 255, 96, true, false};

}  // namespace

LightColour Display::get_item_light_colour(const Item& item) const {
  const uint32_t hexed = common_config.get_hex("bcode_hexed");
  const int base = get_base_code(item);
  if (hexed != 0 && base == static_cast<int>(hexed & 0xfff) && base >= 512 && base <= 1023) return LIGHT_HEXED;
  const int strength = wl.get_light(item);
  if (strength <= 0) return LightColour{};
  // A dyed light source shines in its dye: 4 bits a channel, each step 17.
  const int dye = static_cast<int>(item.ext >> 8 & 0xfff);
  if (dye != 0) return LightColour{(dye >> 8 & 15) * 17, (dye >> 4 & 15) * 17, (dye & 15) * 17, false, false};
  if (strength >= 144) return LIGHT_STRONG;
  if (strength >= 80) return LIGHT_BRIGHT;
  if (strength < 16 || (!item.name.empty() && item.name.back() == '_')) return LIGHT_FAINT;
  return LIGHT_ORDINARY;
}
