#pragma once
// Running totals of the damage the player has dealt and taken, kept by the combat
// messages; the client scripts read them (g_dpst, g_dtpst).
extern int g_dpst;
extern int g_dtpst;
