#pragma once
// Puts the lines of non-player characters in their seam (services/talk_services.h). Called
// once by install_social_features.
void install_speech();
