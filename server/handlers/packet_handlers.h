#pragma once
// The handlers of the packet table (server/dispatcher.h), one per request letter, grouped
// by the file that holds them. Each answers what a PacketHandler answers.
#include "server/dispatcher.h"

// movement.cpp: a step ("m"), facing and bumping into a player ("r").
Outcome handle_move(Packet& pkt);
Outcome handle_bump(Packet& pkt);
// level_change.cpp: changing level ("^").
Outcome handle_level_change(Packet& pkt);
// dismount.cpp: getting off a mount or a ship, ending a polymorph ("X").
Outcome handle_dismount(Packet& pkt);
// equipment_sync.cpp: the client's equipment line ("#").
Outcome handle_equipment_sync(Packet& pkt);
// data_sync.cpp: the data-file checksums ("Y"), the next differing file ("Z"), the next
// chunk of a file transfer ("*", "**").
Outcome handle_data_checksums(Packet& pkt);
Outcome handle_next_data_file(Packet& pkt);
Outcome handle_transfer_chunk(Packet& pkt);
// chat.cpp: chat and commands ("T"), emotes ("E").
Outcome handle_chat(Packet& pkt);
Outcome handle_emote(Packet& pkt);
// client_reports.cpp: the client's stat report ("x"), keeping a temporary creature alive ("|").
Outcome handle_stat_report(Packet& pkt);
Outcome handle_keep_alive(Packet& pkt);
// player_requests.cpp: the small requests the dispatcher answers itself.
Outcome handle_pick_up_around(Packet& pkt);  // "G"
Outcome handle_stat_orbs(Packet& pkt);       // "H"
Outcome handle_meditate(Packet& pkt);        // "e"
Outcome handle_key_binding(Packet& pkt);     // "n"
Outcome handle_light(Packet& pkt);           // "z"
Outcome handle_crafting(Packet& pkt);        // "c"
Outcome handle_view_refresh(Packet& pkt);    // "F"
Outcome handle_ready(Packet& pkt);           // "+"
Outcome handle_inventory_request(Packet& pkt);  // "i"
Outcome handle_level_request(Packet& pkt);   // "L"
Outcome handle_session(Packet& pkt);         // "C" and "q"
// passed_on.cpp: lines handed whole (or from a given character) to the player actions and
// the social features.
Outcome handle_right_click(Packet& pkt);     // "$"
Outcome handle_sell_list(Packet& pkt);       // "B"
Outcome handle_buy_list(Packet& pkt);        // "b"
Outcome handle_hide(Packet& pkt);            // "I"
Outcome handle_rearrange(Packet& pkt);       // "J"
Outcome handle_cast(Packet& pkt);            // "M"
Outcome handle_open_chest(Packet& pkt);      // "S"
Outcome handle_use(Packet& pkt);             // "U"
Outcome handle_pick_up(Packet& pkt);         // "g"
Outcome handle_take(Packet& pkt);            // "h"
Outcome handle_look(Packet& pkt);            // "s"
Outcome handle_talk(Packet& pkt);            // "t"
// attacks.cpp: a blow or a shot ("a"), a ship's broadside ("f").
Outcome handle_attack(Packet& pkt);
Outcome handle_cannons(Packet& pkt);
// drops.cpp: drops onto the ground, into a bin or into the trade basket ("d").
Outcome handle_drop(Packet& pkt);
// transactions.cpp: merchant, trainer, healer and bank transactions ("j").
Outcome handle_transaction(Packet& pkt);
