#include "image_location.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "file_io.h"

namespace {

struct Machine {
    const char* name;
    uint16_t elfMachine;
};

constexpr Machine MACHINES[] = {{"x86-64", 62}, {"aarch64", 183}};

}  // namespace

const char* NativeMachine() {
#if defined(__x86_64__)
    return "x86-64";
#elif defined(__aarch64__)
    return "aarch64";
#else
#error "sfx-pack knows no image for this machine"
#endif
}

std::string ImageFileName(const std::string& machine) {
    return machine == NativeMachine() ? "sfx-extractor" : "sfx-extractor-" + machine;
}

bool FindDefaultImage(const std::string& machine, std::string* path, std::string* error) {
    std::string name = ImageFileName(machine);
    std::string besideProgram = ProgramFolder() + name;
    std::string installed = ProgramFolder() + "../lib/" SFX_LIBRARY_FOLDER "/" + name;
    for (const std::string& candidate : {besideProgram, installed}) {
        if (access(candidate.c_str(), F_OK) == 0) {
            *path = candidate;
            return true;
        }
    }
    *error = "no extractor image for " + machine + ": neither " + besideProgram + " nor " + installed +
             " exists; name one with --image FILE";
    return false;
}

std::string ImageMachine(const std::string& image) {
    // A 64-bit little-endian ELF file, its machine at byte 18.
    if (image.size() < 20 ||
        image.compare(0, 4,
                      "\x7f"
                      "ELF") != 0 ||
        image[4] != 2 || image[5] != 1)
        return "";
    uint16_t elfMachine = static_cast<uint16_t>(static_cast<unsigned char>(image[18]) |
                                                static_cast<unsigned char>(image[19]) << 8);
    for (const Machine& machine : MACHINES) {
        if (machine.elfMachine == elfMachine) return machine.name;
    }
    return "";
}
