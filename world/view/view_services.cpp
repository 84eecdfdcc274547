/*
 * Supplies the configured hallucination shape and picks the percentage a creature is shown with,
 * asking view_services for ship hulls.
 */
#include "world/view/view_services.h"

#include "common/config.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "common/kept_setting.h"

int configured_hallucination_code() {
  // Asked for every creature a hallucinating player sees.
  static KeptHexSetting hallucination_shape(server_config, "bcode_hallucinating");
  return hallucination_shape.get();
}

int get_displayed_health_percent(Sentient* s) {
  if (!s || s->id < 0) return 0;
  Player* p = get_player_ptr(s->id, false);
  // Since s is non-null here, equality also rules out a null p before it is dereferenced.
  if (p == s && p->get_health(HN_PILOT) != 0) return view_services.ship_hull_percent(p->ship_id);
  return s->get_health_percent();
}
