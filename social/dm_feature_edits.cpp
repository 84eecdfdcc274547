// The editing words for the feature of the dungeon master's square: adding one (or a sign),
// changing its value or text, deleting it and showing it. Each change is saved to the
// level's feature file at once.
#include <string>

#include "common/net/socket.h"
#include "services/messages.h"
#include "social/dm_map_edit_commands.h"
#include "social/dm_square.h"
#include "social/feature_edit_gate.h"
#include "social/staff_arguments.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

// A type the name table does not cover (a feature file may hold any number) is shown so.
std::string type_name(int typ) {
  // An std::string is returned because the callers pass the name to %s, which needs a terminating
  // zero that a string_view does not promise.
  const std::string_view name = feature_file_name(typ);
  return name.empty() ? "unknown" : std::string(name);
}

// False also when the square has no map, so once this is true the handlers may use sq.map without
// another test.
bool has_feature(const DmSquare& sq) { return sq.map && sq.map->get_feat_typ(sq.x, sq.y) != FEATURE_NONE; }

}  // namespace

void cmd_add_feature(CommandContext& ctx) {
  StaffArgs scan(ctx.args);
  int typ = 0, val = 0, dest_x = 0, dest_y = 0, code = 0;
  // Only the type is needed; a field that cannot be read leaves it and those after it at 0.
  if (!scan.number(typ) || typ < 0 || typ >= NUM_FEATURES) {
    send_message(ctx.id, "usage: addfeat type val dx dy itm");
    return;
  }
  // Each field is read only if the one before it was. After the type, "10 5 6 1a" gives value 10,
  // destination 5,6 and item 0x1a, which is 26; the item is the only hexadecimal field.
  if (scan.number(val) && scan.number(dest_x) && scan.number(dest_y)) scan.hex(code);
  const DmSquare sq = dm_square(ctx.player);
  // The map is tested first because the gate takes it by reference. Without a map the command ends
  // here.
  if (!sq.map || !features_may_change(ctx.id, *sq.map)) return;
  if (has_feature(sq)) {
    send_message(ctx.id, "There is already a feature here");
    return;
  }
  const Item item(code);
  // Any result but 0 is a failure, and the handler returns before saving, so the feature file is
  // written only after a change that was accepted.
  if (sq.map->add_feat(sq.x, sq.y, typ, val, dest_x, dest_y, item, "") != 0) {
    send_message(ctx.id, "feature add failed (sv_map side)");
    return;
  }
  sq.map->save_features();
  net.sckSend(ctx.id, "M feature %s added sucessfully (itm=%x %d %s)", type_name(typ).c_str(),
              static_cast<unsigned>(code), code, item.str().c_str());
}

// Only the value changes. For another type or destination the feature has to be deleted and added
// anew.
void cmd_set_feature_value(CommandContext& ctx) {
  StaffArgs scan(ctx.args);
  int val = 0;
  if (!scan.number(val)) {
    send_message(ctx.id, "usage: featval val");
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  // A missing map passes this test and is caught by has_feature below, which answers that there is
  // no feature.
  if (sq.map && !features_may_change(ctx.id, *sq.map)) return;
  if (!has_feature(sq)) {
    send_message(ctx.id, "There is no feature here");
    return;
  }
  if (sq.map->set_feat_val(sq.x, sq.y, val) != 0) {
    send_message(ctx.id, "feature val set failed (sv_map side)");
    return;
  }
  sq.map->save_features();
  send_message(ctx.id, "feature value chged sucessfully");
}

// The whole argument becomes the text, blanks included. An empty one only brings up the usage
// line, so this word cannot clear a text.
void cmd_set_feature_text(CommandContext& ctx) {
  if (ctx.args.empty()) {
    send_message(ctx.id, "usage: feattext newtxt");
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  if (sq.map && !features_may_change(ctx.id, *sq.map)) return;
  if (!has_feature(sq)) {
    send_message(ctx.id, "There is no feature here");
    return;
  }
  if (sq.map->set_feat_text(sq.x, sq.y, ctx.args) != 0) {
    send_message(ctx.id, "feature txt set failed (sv_map side)");
    return;
  }
  sq.map->save_features();
  send_message(ctx.id, "feature text chged sucessfully");
}

// Asks the same gate as the other edits before it looks for the feature, and saves after removing
// it so that the file follows the level in memory.
void cmd_delete_feature(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  if (sq.map && !features_may_change(ctx.id, *sq.map)) return;
  if (!has_feature(sq)) {
    send_message(ctx.id, "There is no feature here to delete");
    return;
  }
  send_message(ctx.id, "Feature deleted");
  sq.map->del_feat(sq.x, sq.y);
  sq.map->save_features();
}

// Only reads, so it neither asks the gate nor saves; the const reference keeps later additions to
// reading as well.
void cmd_show_feature(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  if (!has_feature(sq)) {
    send_message(ctx.id, "There is no feature here");
    return;
  }
  const SMap& map = *sq.map;
  const int typ = map.get_feat_typ(sq.x, sq.y);
  net.sckSend(ctx.id, "M Feature=%s (%d) v=%d dx=%d dy=%d itm=%s txt=[%s]", type_name(typ).c_str(), typ,
              map.get_feat_val(sq.x, sq.y), map.get_feat_dest_x(sq.x, sq.y), map.get_feat_dest_y(sq.x, sq.y),
              map.get_feat_itm(sq.x, sq.y).str().c_str(), map.get_feat_text(sq.x, sq.y).c_str());
}

void cmd_add_sign(CommandContext& ctx) {
  if (ctx.args.empty()) {
    send_message(ctx.id, "usage: addsign [signtext]");
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map || !features_may_change(ctx.id, *sq.map)) return;
  if (has_feature(sq)) {
    send_message(ctx.id, "There is already a feature here");
    return;
  }
  // A sign is an ordinary feature of type SIGN with value and destination 0, a default Item and
  // the argument as its text. The other words here can therefore show it, change its text or
  // delete it.
  if (sq.map->add_feat(sq.x, sq.y, SIGN, 0, 0, 0, Item(), ctx.args) != 0) {
    send_message(ctx.id, "add sign failed (sv_map side)");
    return;
  }
  sq.map->save_features();
  send_message(ctx.id, "sign added successfully");
}
