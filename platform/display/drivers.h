// Inside the display: the drivers of the bootstrap table in drivers.cpp.
#pragma once

#include "platform/display/display.h"

extern const DisplayDriver headlessDisplay;
extern const DisplayDriver windowDisplay;
