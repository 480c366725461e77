// Where GCC's unwinder finds the unwind table of a code address, in the
// program images that carry the C++ run time (-static-libstdc++
// -static-libgcc) so that they run where no libstdc++ is installed.
//
// This GCC's unwinder asks glibc's _dl_find_object, which glibc 2.35 brought;
// the images are linked with --wrap=_dl_find_object and get this lookup in
// its place: the same answer, found with dl_iterate_phdr, which every glibc
// has, so that they also run on older glibc.
#include <dlfcn.h>
#include <link.h>

#include <cstdint>

namespace {

struct Search {
    uintptr_t address;
    dl_find_object* result;
};

// Fills in the result for the loaded object that holds the address.
int Visit(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    uintptr_t start = UINTPTR_MAX, end = 0, ehFrame = 0;
    bool holds = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const uintptr_t low = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_GNU_EH_FRAME) ehFrame = low;
        if (segment.p_type != PT_LOAD) continue;
        const uintptr_t high = low + segment.p_memsz;
        if (search->address >= low && search->address < high) holds = true;
        if (low < start) start = low;
        if (high > end) end = high;
    }
    if (!holds) return 0;
    *search->result = dl_find_object{};
    search->result->dlfo_map_start = reinterpret_cast<void*>(start);
    search->result->dlfo_map_end = reinterpret_cast<void*>(end);
    search->result->dlfo_eh_frame = reinterpret_cast<void*>(ehFrame);
    return 1;
}

}  // namespace

// 0 and the object's unwind table (its PT_GNU_EH_FRAME segment, or null) for
// an address inside a loaded object, -1 for any other address.
extern "C" int __wrap__dl_find_object(void* address, dl_find_object* result) {
    Search search{reinterpret_cast<uintptr_t>(address), result};
    return dl_iterate_phdr(Visit, &search) != 0 ? 0 : -1;
}
