// A house is the squares whose hook (value 0) names the owning account. "sethouse" writes or
// removes those hooks over a rectangle from the dungeon master's square, "evict" sends what
// stands in a house to a named player, "deletekeg" removes the keg underfoot.
#include "social/dm_house_commands.h"

#include <algorithm>
#include <string>

#include "actions/deliveries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"
#include "social/brewing.h"
#include "social/dm_square.h"
#include "social/feature_edit_gate.h"
#include "social/houses.h"
#include "social/staff_arguments.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int REMOVED_HOUSE_TILE = 46;
constexpr int EVICT_BLOCK = 20;
constexpr size_t MAX_ACCOUNT = 99;

// A span [from, from + length - 1] held to the columns or rows 0..size-1; empty when
// first > last. Worked in 64 bits so that a length near the int range cannot overflow.
struct Span {
  int first, last;
};
Span clipped(long long from, long long length, int size) {
  const long long first = std::max(0LL, from);
  const long long last = std::min(static_cast<long long>(size) - 1, from + length - 1);
  return {static_cast<int>(first), static_cast<int>(last)};
}

void send_sethouse_usage(int id) {
  net.sckSend(id,
              "M usage: sethouse <account> <width> <height> [tile] [wall], stand in top left corner of house, use "
              "acct name=x to delete house");
}

// The ring around the rectangle, only where it lies on the level.
void draw_ring(const DmSquare& sq, int width, int height, int tile) {
  const long long top = sq.y - 1LL, bottom = static_cast<long long>(sq.y) + height;
  const long long left = sq.x - 1LL, right = static_cast<long long>(sq.x) + width;
  const Span xs = clipped(left, right - left + 1, sq.map->width);
  for (int x = xs.first; x <= xs.last; ++x) {
    if (top >= 0) set_and_send_new_tile(x, static_cast<int>(top), sq.level, tile);
    if (bottom != top && bottom < sq.map->height) set_and_send_new_tile(x, static_cast<int>(bottom), sq.level, tile);
  }
  const Span ys = clipped(top, bottom - top + 1, sq.map->height);
  for (int y = ys.first; y <= ys.last; ++y) {
    if (left >= 0) set_and_send_new_tile(static_cast<int>(left), y, sq.level, tile);
    if (right != left && right < sq.map->width) set_and_send_new_tile(static_cast<int>(right), y, sq.level, tile);
  }
}

// One square of a new house: a hook of value 0 naming the account; true when written.
bool set_hook(SMap& map, int x, int y, const std::string& account) {
  if (!map.feature_is_hook(x, y) || map.get_feat_typ(x, y) != FEATURE_HOOK) {
    map.del_feat(x, y);
    map.add_feat(x, y, FEATURE_HOOK, 0, 0, 0, Item(), "");
  }
  return map.set_feat_text(x, y, account) == 0;
}

bool is_house_square_of(const SMap& map, int x, int y, const std::string& owner) {
  return map.get_feat_typ(x, y) == FEATURE_HOOK && map.get_feat_val(x, y) == 0 && map.get_feat_text(x, y) == owner;
}

// What stands on one square of the house goes to the receiver: a player merchant's stock
// (it leaves the world only once its stock has gone: an owner without a player file keeps
// it on the creature), a banker, the pile, a keg.
void clear_square(int x, int y, int level, const std::string& receiver) {
  if (Monster* m = monsters.get_by_xyz(x, y, level); m && m->typ == MON_MERCHANT) {
    if (m->treasure == MERCH_PLAYER_MERCHANT) {
      return_merchant_items(m, receiver);
      m = monsters.get_by_xyz(x, y, level);
      if (m && (!m->inventory || !m->inventory->head))
        m->time_alive = 1;
      else if (m)
        writelog("evict: merchant %s (%d) keeps its stock, %s could not take it", m->name.c_str(), m->id,
                 receiver.c_str());
    } else if (m->treasure == MERCH_BANKER) {
      m->time_alive = 1;
    }
  }
  send_pile_to_player(x, y, level, receiver);
  brewing.delete_keg(x, y, level);
}

void send_evict_help(int id) {
  send_message(id, "Usage: evict <plyrname to send items too>");
  send_message(
      id,
      "This removes items in house you are standing in - act determined by tile stood on. does 20x20 square to "
      "east and south of where standing.");
  send_message(id, "Does not remove tile ownership: use /sh x");
}

}  // namespace

void cmd_mark_house(CommandContext& ctx) {
  StaffArgs args(ctx.args);
  std::string account;
  args.word(account);
  int numbers[4] = {0, 0, 0, 0};
  // The account and at least width and height; a longer account than a scan of 99 takes is
  // no account of this server.
  if (account.empty() || account.size() > MAX_ACCOUNT || args.numbers(numbers, 4) < 2) {
    send_sethouse_usage(ctx.id);
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map || !features_may_change(ctx.id, *sq.map)) return;
  const int width = numbers[0], height = numbers[1], floor_tile = numbers[2], wall_tile = numbers[3];
  const bool removing = account == "x";
  const Span xs = clipped(sq.x, width, sq.map->width), ys = clipped(sq.y, height, sq.map->height);
  int count = 0;
  for (int x = xs.first; x <= xs.last; ++x)
    for (int y = ys.first; y <= ys.last; ++y) {
      if (removing) {
        sq.map->del_feat(x, y);
        set_and_send_new_tile(x, y, sq.level, REMOVED_HOUSE_TILE);
        ++count;
      } else if (set_hook(*sq.map, x, y, account)) {
        ++count;
        if (floor_tile != 0) set_and_send_new_tile(x, y, sq.level, floor_tile);
      }
    }
  if (wall_tile != 0 || removing) draw_ring(sq, width, height, removing ? REMOVED_HOUSE_TILE : wall_tile);
  if (removing)
    send_message(ctx.id, "Don't forget to manually edit house.txt file in etc to delete account!");
  else
    add_house_to_file(account);
  net.sckSend(ctx.id, "M %d hook(s) set/deleted.", count);
  sq.map->save_features();
}

void cmd_evict_house(CommandContext& ctx) {
  const std::string receiver = trim2(ctx.args);
  // The name becomes a player file's name: letters and digits only, as player names are.
  if (receiver.empty() || !is_alphanumeric(receiver)) {
    send_evict_help(ctx.id);
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map) return;
  const std::string owner = sq.map->get_feat_text(sq.x, sq.y);
  if (owner.empty() || !is_house_square_of(*sq.map, sq.x, sq.y, owner)) {
    send_message(ctx.id, "house hook not found for where you are standing!");
    return;
  }
  const Span xs = clipped(sq.x, EVICT_BLOCK, sq.map->width), ys = clipped(sq.y, EVICT_BLOCK, sq.map->height);
  for (int x = xs.first; x <= xs.last; ++x)
    for (int y = ys.first; y <= ys.last; ++y) {
      SMap* map = get_loaded_map(sq.level);
      if (map && is_house_square_of(*map, x, y, owner)) clear_square(x, y, sq.level, receiver);
    }
  update_fov(ctx.id);
}

void cmd_delete_keg(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  brewing.delete_keg(sq.x, sq.y, sq.level);
  update_fov(ctx.id);
}
