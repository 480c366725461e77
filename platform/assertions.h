// SFX_ASSERT(condition): a precondition of a hot path, checked in the Debug
// and sanitizer builds (SFX_ASSERTIONS, set by the build), where a failed
// one names itself and aborts. Elsewhere, the release build and its image
// among them, it is compiled (so that it stays correct) but never
// evaluated, and costs nothing.
#pragma once

#if SFX_ASSERTIONS

#include <cstdio>
#include <cstdlib>

[[noreturn, gnu::cold]] inline void AssertionFailed(const char* condition, const char* file, int line,
                                                    const char* function) {
    std::fprintf(stderr, "%s:%d: %s: assertion failed: %s\n", file, line, function, condition);
    std::abort();
}

#define SFX_ASSERT(condition) ((condition) ? (void)0 : AssertionFailed(#condition, __FILE__, __LINE__, __func__))

#else

#define SFX_ASSERT(condition) ((void)sizeof(!(condition)))

#endif
