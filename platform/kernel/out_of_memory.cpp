#include "platform/kernel/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

// Nothing here may allocate: the text is written as it stands.
constexpr char MESSAGE[] =
    "Out of memory: this program needs more memory than the system gives it (see `ulimit -v`), and ends "
    "here. A file it was writing may be incomplete. Close other programs or raise the limit, then run it "
    "again.\n";

[[noreturn]] void OnOutOfMemory() {
    // Should a handler run at exit allocate and fail again, end at once.
    static bool ending = false;
    if (ending) _exit(OUT_OF_MEMORY_STATUS);
    ending = true;
    ssize_t written = write(STDERR_FILENO, MESSAGE, sizeof MESSAGE - 1);
    (void)written;
    std::exit(OUT_OF_MEMORY_STATUS);
}

}  // namespace

void HandleOutOfMemory() { std::set_new_handler(OnOutOfMemory); }

void* CheckedMalloc(size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr && size > 0) OnOutOfMemory();
    return memory;
}

void* CheckedRealloc(void* memory, size_t size) {
    void* moved = std::realloc(memory, size);
    if (moved == nullptr && size > 0) OnOutOfMemory();
    return moved;
}
