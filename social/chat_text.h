#pragma once
// How speech is changed on its way: the channels and what they add to a line, the slur of
// a drunk, the growl of a werewolf and the words that send speech to the trade channel.
#include <string>

// The channel letters speech is given with.
constexpr char CHANNEL_LOCAL = 'L', CHANNEL_GLOBAL = 'T', CHANNEL_PARTY = 'P', CHANNEL_CLAN = 'C',
               CHANNEL_TRADE = 't';

// " (trade)", " (global)", " (party)", " (clan <tag>)" or nothing.
std::string channel_suffix(char channel, const std::string& clan);
// The colour byte of the channel's lines.
char channel_colour(char channel);
// "ss" becomes "s", then "s" "sh" and "S" "Sh".
std::string slurred(const std::string& text);
// Every word a run of "r" after "G" or " grr", with "!" at the end: "Grrrrrrr grrrrrrr!".
std::string growled(const std::string& text);
// Speech beginning with "FS" or "WTB", in any case, is trade.
bool is_trade_text(const std::string& text);
