// The program's resource table: an empty default for programs without
// resources, which a program replaces by defining moduleResources.
#include "platform/resource.h"

__attribute__((weak)) extern const ResourceTable moduleResources = {nullptr, 0};

const ResourceEntry* FindModuleResource(WORD type, WORD id) {
    for (uint16_t i = 0; i < moduleResources.count; i++) {
        const ResourceEntry& entry = moduleResources.entries[i];
        if (entry.type == type && entry.id == id) return &entry;
    }
    return nullptr;
}
