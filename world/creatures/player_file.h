#pragma once
// The player file: one text file per character ("<name>.plr" in the players' folder),
// written when the player leaves and at every world save, read at login. Only the server
// uses it. Player::load and Player::delete_plr_file are declared with the class.
#include <cstddef>
#include <string>
#include <string_view>

class ItemList;
class Player;

// Character names are letters and digits, at most this long: the name becomes a file name.
constexpr size_t MAX_PLAYER_NAME_LENGTH = 30;
bool is_valid_player_name(std::string_view name);
// Far beyond any character's file; a larger file is refused as malformed.
constexpr size_t MAX_PLAYER_FILE_SIZE = size_t{16} << 20;

// What Player::load answers for a file that is there but cannot be read now (a full table
// of open files, a failing disk): logged with the file and the system's error.
constexpr int PLAYER_FILE_UNREADABLE = 3;

// The file of a character in `dir`. Names differ only by case on other systems, so an
// existing file whose name matches ignoring case is the character's file.
std::string player_file_path(const std::string& dir, const std::string& name);

// The whole text the writer puts in the file, inventory lines included (none without a
// list). The hit points and mana are written capped at their maxima; `version` becomes 1200.
std::string player_file_text(Player& p, const ItemList* inventory);

// Reads the text of a player file into a reset record, as loading does after opening the
// file: 0, or 2 when the text is malformed or ends too early (the record then holds what
// was read so far).
int read_player_file_text(Player& p, std::string_view text);

namespace plr {
// Writes the player file, replacing any earlier one as a whole: 0 written, 1 when it could
// not be (a refused name, a folder that cannot be written); a failure is logged.
int save(Player& p, const ItemList* inventory, const std::string& dir);
}  // namespace plr
