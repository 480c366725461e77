// Icon pictures (resource type RT_ICON_PICTURE) and the layer's own icons.
//
// An RT_ICON_PICTURE resource is a small 16-colour picture:
//   byte 0   width in pixels (1..64; icons are 32)
//   byte 1   height in pixels (1..64; icons are 32)
//   byte 2   format version, ICON_PICTURE_VERSION (1)
//   byte 3   0
//   then width x height bytes, row by row from the top, each one an index
//   into the 16-colour VGA palette below (0..15) or ICON_TRANSPARENT (255),
//   where whatever lies under the icon shows through. Any other value is
//   also drawn as transparent.
//
// VGA palette: 0 black, 1 maroon, 2 green, 3 olive, 4 navy, 5 purple,
// 6 teal, 7 silver (C0C0C0), 8 grey (808080), 9 red, 10 lime, 11 yellow,
// 12 blue, 13 fuchsia, 14 aqua, 15 white.
#pragma once

#include "platform/types.h"

#define ICON_PICTURE_HEADER 4
#define ICON_PICTURE_VERSION 1
#define ICON_TRANSPARENT 255
#define ICON_SIZE 32

// The COLORREF of a palette index (0..15).
COLORREF IconPaletteColour(BYTE index);
// Whether `size` bytes at `data` hold a well-formed picture.
bool IconPictureValid(const BYTE* data, uint32_t size);
// A new icon entry for a well-formed picture, which must outlive it.
HICON GdiCreateIcon(const BYTE* picture);
// The picture of an icon, or nullptr for a bad handle.
const BYTE* GdiIconPicture(HICON icon);
// The picture of a system icon (32512 IDI_APPLICATION .. 32516 IDI_ASTERISK),
// made on first use; nullptr for any other id.
const BYTE* SystemIconPicture(WORD id);
