// The program's two dialog templates (resources 107 and 108), in the
// 16-bit Windows layout.
#pragma once

#include "platform/types.h"

extern const BYTE* const cancelConfirmTemplate;
extern const uint32_t cancelConfirmTemplateSize;
extern const BYTE* const overwriteTemplate;
extern const uint32_t overwriteTemplateSize;
