/*
 * Picks the default extractor image by trying two places relative to the running program's folder,
 * the one beside it first.
 */
#include "image_location.h"

#include <unistd.h>

#include "file_io.h"

bool FindDefaultImage(std::string* path, std::string* error) {
    std::string besideProgram = ProgramFolder() + "sfx-extractor";
    std::string installed = ProgramFolder() + "../lib/" SFX_LIBRARY_FOLDER "/sfx-extractor";
    for (const std::string& candidate : {besideProgram, installed}) {
        // F_OK tests existence only, so a file that cannot be read is still chosen.
        if (access(candidate.c_str(), F_OK) == 0) {
            *path = candidate;
            return true;
        }
    }
    *error = "no extractor image: neither " + besideProgram + " nor " + installed +
             " exists; name one with --image FILE";
    return false;
}
