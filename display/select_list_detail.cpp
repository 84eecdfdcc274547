// The detail block under the side panel's list: what the highlighted spell or item is,
// costs, weighs, does and needs.
#include <algorithm>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/select_mode.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "common/utils.h"
#include "display/display.h"
#include "display/select_list.h"
#include "platform/gcc_false_alarms.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/player.h"

namespace {

// The merchants' teaching goods, whose detail is the spell or skill they teach.
constexpr int SPELL_DESCRIPTIONS[] = {BASE_TRAINING, BASE_SPELL_LEARNING, BASE_UNTRAINING};

// The range is half open, so find returning `last` means the code is not in it.
bool one_of(int base, const int* first, const int* last) { return std::find(first, last, base) != last; }
// For these goods list_detail leaves out the weight and load lines and ends with the description
// of the spell in the item's modifier.
bool spell_description(int base) {
  return one_of(base, std::begin(SPELL_DESCRIPTIONS), std::end(SPELL_DESCRIPTIONS));
}
bool is_artifact_base(int base) { return base >= ARTIFACT_FIRST && base <= ARTIFACT_LAST; }

// Lines are numbered from the one under the list's last row.
struct Lines {
  Display::ListDetail& detail;
  int next = 0;
  void put(int line, int x, const std::string& text, int colour) {
    detail.lines.push_back({line, x, text, colour, false});
    next = std::max(next, line + 1);
  }
  void add(const std::string& text, int colour, int x = 9) { put(next, x, text, colour); }
  // Wrapped text does not advance `next`, because its height is known only when it is drawn. The
  // caller has to leave room below it.
  void wrap(int line, const std::string& text, int colour) {
    detail.lines.push_back({line, 9, text + "\n", colour, true});
  }
};

// The classes allowed the entry, four to a line after the class label; white when the
// player's class may use it.
void class_lines(const Display& disp, Lines& out, int& side, const Item& item, int spell) {
  const int x = cell_px + 14;
  const int colour = wl.check_class(item, me.cls) ? disp.col_white : disp.col_red;
  // The label is padded to nine characters, and the continuation lines start with nine spaces so
  // that the class names stay aligned.
  std::string text = sprintf_to_string("%-9s", (common_config.get("class_label") + ":").c_str());
  int allowed = 0;
  for (int c = 0; c < sc.max_classes(); ++c) {
    // A spell number from 0 up asks the spell's own class list; -1 asks the item's.
    const bool can = spell >= 0 ? spells.class_can_use(spell, c) : wl.check_class(item, c);
    if (!can) continue;
    text += sc.get_classname(static_cast<int16_t>(c)).substr(0, 3) + " ";
    // Each fourth class closes a line: six allowed classes give one line of four and one of two.
    if (++allowed % 4 == 0) {
      out.put(side++, x, text, colour);
      text = std::string(9, ' ');
    }
  }
  // The label is shown even when no class is allowed. After exactly four or eight classes the last
  // line is already out, so no blank one follows.
  if (allowed == 0 || allowed % 4 != 0) out.put(side++, x, text, colour);
}

// The magic-property lines of an enchanted, identified item.
void property_lines(Lines& out, const Item& h, int colour) {
  const item_def_struct* def = wl.get_def(h);
  const char type = wl.get_type(h);
  for (int kind = MP_WEAPON_BONUS; kind <= MP_INFLICT_STATUS; ++kind) {
    std::vector<int> values;
    // These three kinds can occur several times on one item, so their values are gathered from
    // both the definition and the item's modifier. The other kinds have one value, from
    // get_effect.
    if (kind == MP_ENCHANTED || kind == MP_HEALTH_STATUS || kind == MP_INFLICT_STATUS) {
      if (def) {
        // effect_kinds is a flat run of pairs, kind then value. The bound i + 1 skips a last kind
        // that has no value.
        for (size_t i = 0; i + 1 < def->effect_kinds.size(); i += 2)
          if (def->effect_kinds[i] == kind) values.push_back(def->effect_kinds[i + 1]);
      }
      if (get_to_mod(h) == kind) values.push_back(get_modifier(h));
      if (kind == MP_ENCHANTED)
        for (int& v : values) v = ItemData::convert_ench_spell(v);
    } else {
      int v = 0;
      if (wl.get_effect(h, kind, &v)) values.push_back(v);
    }
    for (int v : values) {
      const std::string text = wl.get_enchant_text(kind, v, type);
      if (!text.empty()) out.add(text, colour);
    }
  }
}

// "item x count" entries separated by ':'; each a line, grey when enough is carried. The
// line after the last.
int requirement_lines(const Display& disp, Lines& out, int first_line, const std::string& text) {
  int line = first_line;
  for (const MakeRequirement& r : make_requirements(text)) {
    const Item& item = r.item;
    const int count = r.count;
    int held = inventory.get_qty(item);
    // Soulbound copies of a blueprint count as well. The comparison keeps a requirement that is
    // itself soulbound from being counted twice.
    if (get_base_code(item) == BASE_BLUEPRINT) {
      Item bound = item;
      set_no_drop(bound);
      if (bound != item) held += inventory.get_qty(bound);
    }
    const std::string count_text = count >= 2 ? sprintf_to_string(" (%d)", count) : "";
    // With three needed and two carried the line is red; from three on it is grey. The count is
    // printed only from two up.
    out.put(line++, 9, wl.get_med_name(item, true) + count_text, held >= count ? disp.col_light_grey : disp.col_red);
  }
  // Equal to first_line when the text held no usable entry, which the caller uses to tell whether
  // anything was written.
  return line;
}

}  // namespace

std::vector<MakeRequirement> make_requirements(const std::string& text) {
  std::vector<MakeRequirement> out;
  std::vector<std::string> entries;
  split(text, ":", entries);
  for (const std::string& entry : entries) {
    std::vector<std::string> parts;
    split(entry, "x", parts);
    // The item's text form must not contain an 'x' itself, since a third part makes the whole
    // entry drop out. "1a2x3" gives the item 1a2 and the count 3.
    if (parts.size() == 2) out.push_back({Item(parts[0]), str_to_int(parts[1])});
  }
  return out;
}

// Only collects lines and a picture; draw_select_list paints them. In the item modes it also sets
// inspected_card, which draw_auxbox reads. The meaning of node.slot depends on the mode: the price
// when buying, the minimum skill when making.
Display::ListDetail Display::list_detail(ItemList& list, const item_list_node& node, int row_colour) {
  ListDetail detail;
  Lines out{detail};
  if (statbox_mode == SELECT_ABILITY) {
    // In ability mode the node's item is not an item but holds the spell number.
    const int s = node.item.intVal();
    const std::string full = spells.get_full_spell_name(s, false), plain = spells.get_full_spell_name(s, true);
    const int school_colour = get_school_colour(s), sec = lighten_colour(school_colour);
    out.put(1, 9, "Ability Detail ...", col_sky_blue);
    out.put(2, 9, full, row_colour);
    // The cost line's place does not depend on whether the plain name was drawn.
    int last = 3;
    if (plain != full) out.put(3, 9, plain, school_colour);
    const int school = spells.get_skill(s);
    if (school != -1) {
      out.put(4, 9, "school:  " + sc.get_skillname(school), sec);
      out.put(last = 5, 9, sprintf_to_string("chance:  %d%%", spells.get_success_chance(s, me.get_skill(school))),
              col_white);
      if (spells.get_skill_req(s) >= 1) out.put(last = 6, 9, sprintf_to_string("skill:   %d", spells.get_skill_req(s)), sec);
    }
    const std::string mana = std::string(mana_type_name(static_cast<char>(spells.get_cost_type(s)))) + ":";
    out.put(last + 1, 9, sprintf_to_string("%-9s%d", mana.c_str(), spells.get_mana_req(s)), col_white);
    const std::string description = spells.get_description(s);
    if (!description.empty()) out.wrap(last + 3, description, col_light_grey);
    return detail;
  }

  const Item& h = node.item;
  const int base = get_base_code(h);
  const int sec = lighten_colour(row_colour);
  const bool identified = !is_unidentified(h);
  // Cleared for every item and set again only for a card further down, so that the script box
  // returns once the highlight leaves the card.
  inspected_card = Item();
  if (statbox_mode == SELECT_READY) {
    out.put(1, 9, sprintf_to_string("St=%d Dx=%d In=%d Nv=%d", me.get_unscaled_str(), me.get_unscaled_dex(),
                                    me.get_unscaled_intel(), me.get_magic_modifier(6) + me.count_nightvision_items()),
            col_white);
    out.put(2, 9, sprintf_to_string("As=%d Ac=%.1f Mr=%d Vi=%d", me.get_thaco(), static_cast<double>(me.get_ac()),
                                    me.get_magic_resistance(), me.get_magic_modifier(5) + me.get_vigour_from_items()),
            col_white);
    out.put(3, 9, sprintf_to_string("HP=%d Mana=%d", me.get_hp_max(), me.get_mana_max()), col_white);
    out.put(4, 9, "Dmg=" + me.get_damage_string(), col_white);
  }
  const int b = statbox_mode == SELECT_READY ? 5 : 0;
  if (me.dm) out.put(b, 9, "0x" + h.str(false), col_gold);
  out.put(b + 1, 9, "Item Detail ...", col_sky_blue);
  out.put(b + 2, 9, wl.get_med_name(h, false), row_colour);
  if (base == BASE_BLUEPRINT) out.add(wl.get_blueprint_name(h, true), row_colour);

  if (wl.is_named(h) && !is_quest_item(h) && identified) {
    Item parent = wl.get_parent_code(h);
    // A parent with the same base code is replaced by the bare base item, so the line names the
    // plain kind.
    if (get_base_code(parent) == base) parent = Item(base);
    std::string text = wl.get_med_name(parent, true);
    if (get_material(h) != 0 || h.getSuperMat() != 0) text = wl.get_material_name(h) + " " + text;
    out.add(text, sec);
  }
  if (base == BASE_TILE_ITEM) {
    out.add(wl.make_tile_name(h), sec);
  } else if (base != BASE_DYE) {
    if (!identified)
      out.add("unidentified", sec);
    else if (wl.is_enchanted(h))
      property_lines(out, h, sec);
  }
  // A curse that is not hidden shows even on an unidentified item, while a blessing shows only
  // once the item is identified.
  if (!curse_is_hidden(h) && is_cursed(h) && base != BASE_SPELL_LEARNING)
    out.add("cursed", sec);
  else if (is_blessed(h) && identified)
    out.add("blessed", sec);
  if (is_quest_item(h))
    out.add("Quest item", sec);
  else if (is_no_drop(h))
    out.add("Soulbound", sec);

  // Goods that carry a spell keep its number in the modifier. The -1 for all others switches off
  // the circle line below.
  const int spell = carries_spell(base) ? get_modifier(h) : -1;
  if (carries_spell(base)) {
    out.add(spells.get_full_spell_name(spell, true), sec);
    // Returning here leaves out the picture and everything beside or below it.
    if (base == BASE_PET_SPELL_BOOK) return detail;
    if (spells.get_skill(spell) != -1) out.add("school:  " + sc.get_skillname(spells.get_skill(spell)), sec);
  }

  // The picture, with the side lines beside it.
  const bool class_rules_off = common_config.get_int("old_style_classes") != 0;
  // Fixed before the side lines are added: they start on this same line and raise out.next as they
  // go.
  const int picture = out.next;
  detail.picture_line = picture;
  // An unidentified artifact is drawn with its parent's picture, so the icon does not give away
  // which one it is.
  detail.picture = identified || !is_artifact_base(base) ? h : wl.get_parent_code(h);
  int side = picture;
  const int side_x = cell_px + 14;
  auto beside = [&](const std::string& text, int colour) { out.put(side++, side_x, text, colour); };
  if (spell >= 0 && spells.get_circle(spell) > 0) {
    beside(sprintf_to_string("circle:  %d", spells.get_circle(spell)), col_white);
    if (!class_rules_off) class_lines(*this, out, side, h, spell);
  }
  const Item& currency = dispatch.trade_currency;
  // The whole code is compared, so gold coins with any further bit set are treated as another
  // currency and named in full.
  const bool plain_coin = currency.code == static_cast<uint32_t>(BASE_GOLD_COINS);
  if (statbox_mode == SELECT_BUY) {
    if (plain_coin) {
      std::string unit = common_config.get("currency");
      if (unit.empty()) unit = "gp";
      // node.slot is the price here, and -1 marks goods that can only be traded for.
      beside(node.slot == -1 ? "price:   TRADE ONLY" : sprintf_to_string("price:   %d %s", node.slot, unit.c_str()),
             col_white);
    } else {
      beside(sprintf_to_string("cost:    %d %s%s", node.slot, wl.get_med_name(currency, true).c_str(),
                               node.slot == 1 ? "" : "s"),
             col_white);
    }
  } else if (statbox_mode == SELECT_SELL) {
    DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
    const std::string unit = plain_coin ? "gp" : "(" + wl.get_name(currency) + "s)";
    DREL_GCC_STRING_COPY_ALARM_ON
    beside(sprintf_to_string("sell:    %d %s", wl.get_sell_price(h), unit.c_str()), col_white);
    beside(sprintf_to_string("value:   %d %s", wl.get_price(h), unit.c_str()), col_white);
  } else if (statbox_mode == SELECT_MAKE) {
    const int min_skill_line = side;
    beside(sprintf_to_string("min skill: %d%%", std::max(node.slot, 0)), col_white);
    beside(sprintf_to_string("qty made:  %d", node.quantity), col_white);
    beside("requires:", col_white);
    // The requirements run under the picture across the side column: what the side says
    // of the item comes below them.
    const int first = min_skill_line + 4, after = requirement_lines(*this, out, first, node.text);
    // The three lines above and one blank make the requirements start at min_skill_line + 4. If
    // any were written, the side column continues under the last of them instead of overprinting
    // them.
    if (after > first) side = std::max(side, after);
  }
  const int mode = statbox_mode;
  if (list.get_qty(h) > 1 && (mode == SELECT_READY || mode == SELECT_NORMAL || mode == SELECT_BANK ||
                              mode == SELECT_VIEW_INV || mode == SELECT_VIEW_BANK))
    beside(sprintf_to_string("qty:     %d", list.get_qty(h)), col_white);
  const bool weighed = !spell_description(base);
  if (weighed) {
    const double weight = wl.get_weight(h);
    // A quantity of 0 or less counts as one. A weight of 2.5 with quantity 4 prints "2.5 (10.0
    // ttl)".
    beside(sprintf_to_string("weight:  %.1f (%.1f ttl)", weight, weight * std::max(node.quantity, 1)), col_white);
  }
  if (identified) {
    // Defense and magic resistance are worked out on this copy, so the figures are those of the
    // item without its curse.
    Item c = h;
    remove_curse(c);
    if (wl.is_armour(h) && !wl.is_shield(h)) {
      beside("grade:   " + wl.get_grade_name(h), col_white);
      beside(sprintf_to_string("defense: %.1f", static_cast<double>(wl.get_ac(c))), col_white);
    }
    const bool wearable = wl.is_wearable(h), weapon = wl.get_type(h) == ITEM_WEAPON;
    if (wearable)
      beside(sprintf_to_string("MR:      %d", wl.get_magic_resistance(c, me.perks[PERK_MITHRIL_AFFINITY])), col_white);
    if (weapon) {
      const std::string skill = wl.get_wep_skill_name(h);
      if (!skill.empty()) beside("skill:   " + skill, col_white);
      beside("dmg typ: " + wl.get_wep_dmg_str(h), col_white);
      // Starts at 0 because get_effect's result is not checked: an item without the effect adds
      // nothing.
      int bonus = 0;
      wl.get_effect(h, 1, &bonus);
      const double k = ItemData::get_material_dmg_mult(h, false);
      const int dice = wl.get_no_dice(h), sides = wl.get_no_sides(h);
      // The casts cut off fractions. Two dice of six sides, bonus 1 and a multiplier of 1.5 give
      // 4.5 and 19.5, printed as "4 to 19".
      beside(sprintf_to_string("damage:  %d to %d", static_cast<int>((dice + bonus) * k),
                               static_cast<int>((dice * sides + bonus) * k)),
             col_white);
      beside(sprintf_to_string("speed:   %d", me.calc_weapon_delay(h)), col_white);
      const Item ammo = wl.get_ammo_type(h);
      if (ammo.isValid())
        beside(sprintf_to_string("ammo:    %s (%d)", wl.get_full_name(ammo).c_str(), inventory.get_qty(ammo)), col_white);
    }
    if ((wearable || weapon) && !class_rules_off) class_lines(*this, out, side, h, -1);
    // Levels of 1 or less are not shown. The line turns red when check_requirement returns
    // anything but 0.
    if (PLAYER_LEVELS && !disable_level_req && wl.get_level_req(h) > 1) {
      beside(sprintf_to_string("rqd lvl: %d", wl.get_level_req(h)), me.check_requirement(h) == 0 ? col_white : col_red);
    }
  }
  if (weighed && (mode == SELECT_BUY || mode == SELECT_SELL || mode == SELECT_BANK)) {
    beside(sprintf_to_string("load:    %d/%d", trunc_to_int(inventory.total_weight), me.get_carry_str()),
           col_white);
  }
  if (base == BASE_CARD) {
    inspected_card = h;
    beside(sprintf_to_string("cards held: %d", inventory.get_qty_basecode(BASE_CARD, false)), col_white);
    // The bank mark is taken off first so that the card compares equal to carried ones. The two
    // variants differ in the blessed bit alone, so adding their quantities counts no card twice.
    Item copy = remove_from_bank(h), blessed = copy, plain = copy;
    blessed.code |= ITEM_BIT_BLESSED;
    plain.code &= ~ITEM_BIT_BLESSED;
    beside(sprintf_to_string("copies of:  %d", inventory.get_qty(blessed) + inventory.get_qty(plain)), col_white);
  }

  int free_line = std::max(out.next, picture + 3);
  const std::string recipe = wl.get_recipe_text(h);
  if (!recipe.empty()) {
    out.wrap(free_line + 1, recipe, col_light_grey);
    free_line += 2;
  }
  if (spell_description(base)) {
    const std::string description = spells.get_description(get_modifier(h));
    if (!description.empty()) out.wrap(free_line + 1, description, col_light_grey);
  }
  return detail;
}
