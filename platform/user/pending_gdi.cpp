// Temporary stand-in, built only while the controls are left out of a build
// (SFX_SKIP=platform/user/controls): the window manager then runs without
// the system classes.
#include "platform/user/layer.h"

__attribute__((weak)) void RegisterSystemClasses() {}
