#include "world/view/view_services.h"

#include "common/config.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/view/kept_setting.h"

ViewServices view_services;

int get_displayed_health_percent(Sentient* s) {
  if (!s || s->id < 0) return 0;
  Player* p = get_player_ptr(s->id, false);
  if (p == s && p->get_health(HN_PILOT) != 0) return ship_hull_percent(p->ship_id);
  return s->get_health_percent();
}

int ship_hull_percent(int ship_id) {
  return view_services.ship_hull_percent ? view_services.ship_hull_percent(ship_id) : 0;
}

bool same_ship(int a, int b) { return view_services.same_ship && view_services.same_ship(a, b); }

int get_hallucination_code() {
  if (view_services.hallucination_code) return view_services.hallucination_code();
  // Asked for every creature a hallucinating player sees.
  static KeptHexSetting hallucination_shape(server_config, "bcode_hallucinating");
  return hallucination_shape.get();
}

int get_npc_quest_marker(Monster* m, Player* p) {
  return view_services.npc_quest_marker ? view_services.npc_quest_marker(m, p) : 0;
}

bool has_keg_at(int x, int y, int level) { return view_services.has_keg_at && view_services.has_keg_at(x, y, level); }

int get_ctf_team(int slot) { return view_services.ctf_team ? view_services.ctf_team(slot) : 0; }

bool player_can_use_house_item(int slot, int x, int y) {
  return view_services.can_use_house_item && view_services.can_use_house_item(slot, x, y);
}

void send_party_member_info(int to, int member) {
  if (view_services.send_party_member_info) view_services.send_party_member_info(to, member);
}
