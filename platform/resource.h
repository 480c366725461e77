// Inside the layer: a program's resources (icons, dialog templates), which on
// Windows are stored in the executable. Each program links one table; the
// layer holds an empty default for programs without resources.
#pragma once

#include "platform/types.h"

#define RT_ICON_PICTURE 1  // our icon picture format, see platform/gdi
#define RT_DIALOG 5        // a dialog template in the 16-bit Windows layout

struct ResourceEntry {
    WORD type;
    WORD id;
    const BYTE* data;
    uint32_t size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    uint16_t count;
};

// The program's resources. A program defines it to replace the empty one.
extern const ResourceTable moduleResources;

// The resource of that type and id, or nullptr.
const ResourceEntry* FindModuleResource(WORD type, WORD id);
