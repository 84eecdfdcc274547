#pragma once
// The handlers of the packet table (server/dispatcher.h), one per request letter, grouped
// by the file that holds them. Each answers what a PacketHandler answers.
#include "server/dispatcher.h"

// movement.cpp: a step ("m"), facing and bumping into a player ("r").
int handle_move(Packet& pkt);
int handle_bump(Packet& pkt);
// level_change.cpp: changing level ("^").
int handle_level_change(Packet& pkt);
// dismount.cpp: getting off a mount or a ship, ending a polymorph ("X").
int handle_dismount(Packet& pkt);
// equipment_sync.cpp: the client's equipment line ("#").
int handle_equipment_sync(Packet& pkt);
// data_sync.cpp: the data-file checksums ("Y"), the next differing file ("Z"), the next
// chunk of a file transfer ("*", "**").
int handle_data_checksums(Packet& pkt);
int handle_next_data_file(Packet& pkt);
int handle_transfer_chunk(Packet& pkt);
// chat.cpp: chat and commands ("T"), emotes ("E").
int handle_chat(Packet& pkt);
int handle_emote(Packet& pkt);
// client_reports.cpp: the client's stat report ("x"), keeping a temporary creature alive ("|").
int handle_stat_report(Packet& pkt);
int handle_keep_alive(Packet& pkt);
// player_requests.cpp: the small requests the dispatcher answers itself.
int handle_pick_up_around(Packet& pkt);  // "G"
int handle_stat_orbs(Packet& pkt);       // "H"
int handle_meditate(Packet& pkt);        // "e"
int handle_key_binding(Packet& pkt);     // "n"
int handle_light(Packet& pkt);           // "z"
int handle_crafting(Packet& pkt);        // "c"
int handle_view_refresh(Packet& pkt);    // "F"
int handle_ready(Packet& pkt);           // "+"
int handle_inventory_request(Packet& pkt);  // "i"
int handle_level_request(Packet& pkt);   // "L"
int handle_session(Packet& pkt);         // "C" and "q"
// passed_on.cpp: lines handed whole (or from a given character) to the player actions and
// the social features.
int handle_right_click(Packet& pkt);     // "$"
int handle_sell_list(Packet& pkt);       // "B"
int handle_buy_list(Packet& pkt);        // "b"
int handle_hide(Packet& pkt);            // "I"
int handle_rearrange(Packet& pkt);       // "J"
int handle_cast(Packet& pkt);            // "M"
int handle_open_chest(Packet& pkt);      // "S"
int handle_use(Packet& pkt);             // "U"
int handle_pick_up(Packet& pkt);         // "g"
int handle_take(Packet& pkt);            // "h"
int handle_look(Packet& pkt);            // "s"
int handle_talk(Packet& pkt);            // "t"
// attacks.cpp: a blow or a shot ("a"), a ship's broadside ("f").
int handle_attack(Packet& pkt);
int handle_cannons(Packet& pkt);
// drops.cpp: drops onto the ground, into a bin or into the trade basket ("d").
int handle_drop(Packet& pkt);
// transactions.cpp: merchant, trainer, healer and bank transactions ("j").
int handle_transaction(Packet& pkt);
