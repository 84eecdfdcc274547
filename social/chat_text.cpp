/*
 * Picks a channel's suffix and colour, and rewrites or classifies speech by its letters alone,
 * keeping no state between calls.
 */
#include "social/chat_text.h"

#include "common/message_colours.h"
#include "common/strings.h"

std::string channel_suffix(char channel, const std::string& clan) {
  switch (channel) {
    case CHANNEL_TRADE:
      return " (trade)";
    case CHANNEL_GLOBAL:
      return " (global)";
    case CHANNEL_PARTY:
      return " (party)";
    case CHANNEL_CLAN:
      return " (clan " + clan + ")";
    default:
      return "";
  }
}

char channel_colour(char channel) {
  switch (channel) {
    case CHANNEL_TRADE:
      return COLOUR_LIME;
    case CHANNEL_GLOBAL:
      return COLOUR_ORANGE;
    case CHANNEL_PARTY:
      return COLOUR_LIGHT_GREEN;
    case CHANNEL_CLAN:
      return COLOUR_CORAL;
    default:
      return COLOUR_LIGHT_YELLOW;
  }
}

std::string slurred(const std::string& text) {
  // The innermost call runs first: a double s is halved before it is widened, so "boss" becomes
  // "bosh" and not "boshsh".
  return replace_all("S", "Sh", replace_all("s", "sh", replace_all("ss", "s", text)));
}

std::string growled(const std::string& text) {
  std::string out;
  bool after_blank = false;
  // The blank put in front makes the first word start like the others: "hi" gives " grrrr", then
  // "Grrrr!". Empty text gives "Grr!", so out[0] exists.
  for (char c : " " + text) {
    if (c != ' ') {
      out += 'r';
    } else if (!after_blank) {
      out += " grr";
    }
    after_blank = c == ' ';
  }
  out.erase(0, 1);
  out[0] = 'G';
  return out + "!";
}

bool is_trade_text(const std::string& text) {
  return to_upper(text.substr(0, 2)) == "FS" || to_upper(text.substr(0, 3)) == "WTB";
}
