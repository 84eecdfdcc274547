/*
 * Carries out one second of a player's meditation. meditate is called with the player's
 * PlayerSecond: it advances the count, adds hit points, mana and, when deep, rage, then lets a
 * shrine underfoot or an altar nearby act, and at last eases confusion and hallucination. What
 * changed is reported through the flags of that PlayerSecond. Scripts and skill bumps can end the
 * player's game, so each stage that may run one is followed by a fresh ps.player(), and a null
 * ends the second there.
 */
#include "actions/meditation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "actions/player_second.h"
#include "actions/regeneration.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/event_types.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "services/events.h"
#include "services/game_clock.h"
#include "services/party_services.h"
#include "services/script_hooks.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/creatures/sentient.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int DEEP_AFTER = -18;          // open-ended meditation below this is long enough
constexpr float DEEP_SKILL = 95.0f;
constexpr float ASCENDANCE_SKILL = 100.0f;
constexpr int ASCENDANCE_SECONDS = 5;
constexpr int DEEP_RAGE_GAIN = 3;
constexpr int RAGE_HELD = 15;
constexpr int CRIMINAL_WORN_OFF_ON_SHRINE = 10;

float meditation_skill(const Player& p) { return p.get_skill(common_config.get_int("skill_SK_MEDITATION")); }

bool lava_boots(const Player& p) { return get_base_code(wl.get_parent_code(p.boots)) == BASE_LAVA_BOOTS; }

bool can_gain(Player& p, bool deep) {
  // When the level is not loaded, the lava and sunlight tests are passed over and the rest still
  // decide.
  SMap* level = get_loaded_map(p.map_level);
  if (level && level->get_tile(p.x, p.y) == TILE_LAVA && !lava_boots(p)) return false;
  if (sc.get_mana_type(p.cls) != 'm') return false;
  // A player at full hit points and mana gains nothing, except in deep meditation, which can still
  // add rage.
  if (p.hp >= p.get_hp_max() && p.mana >= p.get_mana_max() && !deep) return false;
  if (p.get_health(HN_POISONED) != 0) return false;
  return !(p.is_vampyric() && level && level->is_sunny());
}

// Below a skill of 20 a gain is one point, on some seconds only: the draw gets narrower
// as the skill grows. True when this second gains.
bool low_skill_gains(float skill) {
  if (skill <= 0.0f) return false;
  // A skill of 4 draws from (20 - 4) / 4 = 4 numbers and gains on 0 and 1, half of the seconds; a
  // skill of 12 draws from 2 and gains on each.
  return int_rand((20 - static_cast<int>(skill)) / 4) <= 1;
}

void gain(PlayerSecond& ps, Player& p, float a, bool deep) {
  // Wounds and sunlight hold back the hit points alone; mana still grows.
  if (!p.get_health(HN_WOUNDED) && !ps.in_sunlight) {
    // The fraction is cut before doubling: skill 50 gives a = 2.5, so 2 points, or 4 in stone
    // form.
    const long long hp_gain = static_cast<long long>(a) * (p.get_health(HN_STONE_FORM) != 0 ? 2 : 1);
    p.hp = static_cast<int>(std::min<long long>(p.hp + hp_gain, std::numeric_limits<int>::max()));
  }
  // Raised only after the hit points are done, so the free hand and vigour help mana alone. With a
  // = 2.5 and a vigour of 2 this makes 3.75 * 1.5 = 5.625, cut to 5.
  if (p.has_mage_weapon_free_hand()) a *= 1.5f;
  const int vigour = p.get_magic_modifier(MP_VIGOUR) + p.get_vigour_from_items();
  const long long mana_gain = vigour > 0 ? static_cast<long long>(a * (1.0f + 0.25f * vigour)) : static_cast<long long>(a);
  // This first cap only keeps the sum within a short; the player's real maximum is applied at the
  // end of the function.
  p.mana = capped_mana(p.mana + mana_gain, std::numeric_limits<short>::max());
  if (deep) {
    p.rage = static_cast<short>(std::min<int>(p.rage + DEEP_RAGE_GAIN, std::numeric_limits<short>::max()));
    p.cooloffs[CO_RAGE] = RAGE_HELD;
    // At full rage each further deep second renews the status for ASCENDANCE_SECONDS, but the
    // views are updated only when it was off before.
    if (p.rage >= MAX_RAGE && meditation_skill(p) >= ASCENDANCE_SKILL) {
      const bool was_off = p.get_health(HN_ASCENDANCE) == 0;
      p.set_health(HN_ASCENDANCE, ASCENDANCE_SECONDS);
      ps.statuses_changed = true;
      if (was_off) update_everyones_fov(&p, -1, -1, -1);
    }
  }
  // Needed because the additions above may pass the maximum, above all in a deep gain, which runs
  // for a full player too.
  p.hp = std::min(p.hp, p.get_hp_max());
  p.mana = capped_mana(p.mana, p.get_mana_max());
  p.rage = static_cast<short>(std::min<int>(p.rage, MAX_RAGE));
  party_services.send_info(ps.id, false);
}

void meditation_gain(PlayerSecond& ps, bool deep) {
  Player& p = *ps.player();
  float s = meditation_skill(p);
  float a = s / 20.0f;
  if (a < 1.0f) {
    if (!low_skill_gains(s)) return;
    a = 1.0f;
  }
  if (p.get_health(HN_CHOKING) == 0) gain(ps, p, a, deep);
  // Training comes on one clock second in three. Below a skill of 20 it also needs a second that
  // gained, since the others have returned by now.
  if (curr_s % 3 == 1 && p.get_health(HN_CHOKING) == 0) {
    bump_skill(ps.id, common_config.get_int("skill_SK_MEDITATION"), -1.0f, -1.0f, 0);
    if (!ps.player()) return;
  }
  ps.stats_changed = true;
}

// Ten seconds on a shrine: its script, or the cure of resurrection sickness, or the
// scripted rise of a player who saved up enough orbs.
void shrine_acts(PlayerSecond& ps, Player& p, const MapFeature& shrine) {
  const int x = p.x, y = p.y, level = p.map_level;
  if (!shrine.text.empty()) {
    script_call_named4(shrine.text, ps.id, x, y, level);
  } else if (p.get_health(HN_RES_SICKNESS) != 0) {
    p.set_health(HN_RES_SICKNESS, 0);
    // Ending the meditation as well makes meditate stop after the shrine. A wounded player keeps
    // his hit points as they are, but gets full mana and energy and loses his rage all the same.
    p.set_health(HN_MEDITATING, 0);
    if (p.get_health(HN_WOUNDED) == 0) p.hp = p.get_hp_max();
    p.mana = capped_mana(p.get_mana_max(), p.get_mana_max());
    p.rage = 0;
    p.energy = static_cast<short>(p.get_energy_max());
    ps.full_sync = true;
    send_event(level, ps.id, x, y, EVENT_MAGIC, spells.get_spell_id(server_config.get("spell_heal")), -1, -1);
    net.sckSend(ps.id, "M Resurrection sickness removed!");
  } else if (const int orbs = server_config.get_int("level_up_orbs"); orbs != 0 && p.stat_orbs >= orbs) {
    // Not reached while level_up_orbs is 0, which turns the rise off.
    script_level_up_at_shrine(ps.id, shrine.val);
    ps.full_sync = true;
  }
  // The count starts again whichever branch ran, even if none did, so the next act needs the full
  // SHRINE_SECONDS.
  if (Player* still = ps.player()) {
    still->feature_seconds = 0;
    update_everyones_fov(still, -1, -1, -1);
  }
}

void shrines_and_altars(PlayerSecond& ps) {
  Player& p = *ps.player();
  SMap* level = get_loaded_map(p.map_level);
  if (!level) return;
  if (level->get_feat_typ(p.x, p.y) == FEATURE_SHRINE) {
    // A copy: the shrine's script may change the level's features.
    MapFeature shrine;
    shrine.val = level->get_feat_val(p.x, p.y);
    shrine.text = level->get_feat_text(p.x, p.y);
    if (++p.feature_seconds >= SHRINE_SECONDS) {
      shrine_acts(ps, p, shrine);
      if (!ps.player()) return;
    }
    // Happens on every second at a shrine of value 0, without waiting for SHRINE_SECONDS: a status
    // of 25 goes to 15, then 5, then 0.
    if (shrine.val == 0 && p.get_health(HN_CRIMINAL) != 0) {
      const int criminal = p.get_health(HN_CRIMINAL);
      p.set_health(HN_CRIMINAL, criminal < CRIMINAL_WORN_OFF_ON_SHRINE ? 0 : criminal - CRIMINAL_WORN_OFF_ON_SHRINE);
      ps.statuses_changed = true;
    }
    return;
  }
  int ax = 0, ay = 0;
  if (!find_adjacent_altar(ps.id, ax, ay)) return;
  // The counter is the one shrines use, which is why a player standing on a shrine never gets this
  // far.
  if (++p.feature_seconds < ALTAR_SECONDS) return;
  script_altar(ps.id, ax, ay);
  if (Player* still = ps.player()) still->feature_seconds = 0;
}

}  // namespace

// Searches the nine squares around and under the player, column by column from the lowest x, and
// stops at the first altar. The outputs are left untouched when it returns false.
bool find_adjacent_altar(int slot, int& out_x, int& out_y) {
  const Player& p = player_table[slot];
  SMap* level = get_loaded_map(p.map_level);
  if (!level) return false;
  for (int x = p.x - 1; x <= p.x + 1; ++x)
    for (int y = p.y - 1; y <= p.y + 1; ++y)
      if (level->on_map(x, y) && level->get_tile(x, y) == TILE_ALTAR) {
        out_x = x;
        out_y = y;
        return true;
      }
  return false;
}

void meditate(PlayerSecond& ps) {
  // The player must be in the game on entry, as this first pointer is used without a test.
  Player* p = ps.player();
  const int meditating = p->get_health(HN_MEDITATING);
  // A negative status is an open-ended meditation and counts its seconds downwards; a positive one
  // is not changed here, and 0 means not meditating. The limit keeps the subtraction from
  // overflowing.
  if (meditating < 0 && meditating > std::numeric_limits<int>::min()) p->set_health(HN_MEDITATING, meditating - 1);
  // Uses the value just lowered: an open-ended meditation that began at -1 reaches -19, the first
  // deep value, on its eighteenth second.
  const bool deep = p->get_health(HN_MEDITATING) < DEEP_AFTER && meditation_skill(*p) >= DEEP_SKILL;
  if (p->get_health(HN_MEDITATING) != 0 && can_gain(*p, deep)) {
    meditation_gain(ps, deep);
    if (!(p = ps.player())) return;
  }
  // Flying keeps a player from shrines and altars, though not from the gains above.
  if (p->get_health(HN_MEDITATING) != 0 && p->get_health(HN_FLYING) == 0) {
    shrines_and_altars(ps);
    if (!(p = ps.player())) return;
  }
  // Also reached when the shrine has just ended the meditation. Clearing the count keeps seconds
  // from separate meditations from adding up.
  if (p->get_health(HN_MEDITATING) == 0) {
    p->feature_seconds = 0;
    return;
  }
  // Only positive values are lowered, by one a second, so neither status can drop below 0 here.
  for (int status : {HN_CONFUSED, HN_HALLUCINATING})
    if (p->get_health(status) > 0) {
      p->set_health(status, p->get_health(status) - 1);
      ps.statuses_changed = true;
    }
}
