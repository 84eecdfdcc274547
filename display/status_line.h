#pragma once
// What the status line and the time bar show, apart from the drawing.

// The status line's name of a health number; "" for the numbers never listed and outside
// 0..62.
const char* status_name(int hn);
// Where the sun (6 to 20 o'clock) or the moon stands on the time bar at a game hour (an
// hour outside the day is held at its nearer end).
int time_bar_icon_x(int hour);
