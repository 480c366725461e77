// The program's icon (resource 100): a 32 by 32, 16-colour picture in the
// layer's RT_ICON_PICTURE layout (platform/gdi/icon.h).
#pragma once

#include "platform/types.h"

extern const BYTE programIconPicture[];
extern const uint32_t programIconPictureSize;
