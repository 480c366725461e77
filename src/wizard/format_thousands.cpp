// Numbers with thousands separators for the totals line.
#include <cstring>

#include "platform/user/user.h"
#include "wizard/wizard.h"

// Groups of three digits counted from the right: the leftmost without
// leading zeros, every further one with exactly three, zero groups
// included.
void FormatThousands(int32_t value, char* out) {
    static constexpr uint32_t GROUPS[] = {1000000000u, 1000000u, 1000u};
    uint32_t rest = static_cast<uint32_t>(value);
    bool started = false;
    out[0] = '\0';
    for (uint32_t group : GROUPS) {
        if (!started && rest < group) continue;
        uint32_t digits = rest / group;
        wsprintf(out + std::strlen(out), started ? "%03lu," : "%lu,", static_cast<unsigned long>(digits));
        rest -= digits * group;
        started = true;
    }
    wsprintf(out + std::strlen(out), started ? "%03lu" : "%lu", static_cast<unsigned long>(rest));
}
