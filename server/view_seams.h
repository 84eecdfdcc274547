#pragma once
// The field of view's questions about the server's own features (world/view/view_services.h),
// installed at start-up.
void install_view_services();
