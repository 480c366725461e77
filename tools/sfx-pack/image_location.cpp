#include "image_location.h"

#include <unistd.h>

#include "file_io.h"

std::string DefaultImagePath() {
    std::string besideProgram = ProgramFolder() + "sfx-extractor";
    std::string installed = ProgramFolder() + "../lib/" SFX_LIBRARY_FOLDER "/sfx-extractor";
    if (access(besideProgram.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0) {
        return installed;
    }
    return besideProgram;
}
