// The command line of sfx-pack.
#pragma once

#include <string>

struct PackOptions {
    bool confirmOverwrite = false;
    // UTF-8 texts of the settings block.
    std::string folder;
    std::string launch;
    std::string title;
    std::string description;
    std::string descriptionFile;
    // The block's exact bytes, instead of the texts above.
    std::string rawSettingsFile;
    bool textOptionGiven = false;
    std::string imageFile;
    std::string input;
    std::string output;
    bool help = false;
};

constexpr const char* PACK_USAGE =
    "usage: sfx-pack [options] INPUT.zip OUTPUT\n"
    "\n"
    "Makes a self-extracting file from the extractor image, a settings block\n"
    "and a ZIP archive made by any tool.\n"
    "\n"
    "  --confirm-overwrite       ask before an existing file is replaced\n"
    "  --folder TEXT             destination folder proposed to the user\n"
    "  --launch TEXT             program started from that folder on Finish\n"
    "  --title TEXT              title of the welcome page\n"
    "  --description TEXT        description shown on the welcome page\n"
    "  --description-file FILE   the description, read from a UTF-8 file\n"
    "  --raw-settings FILE       the settings block's exact bytes (excludes the\n"
    "                            options above)\n"
    "  --image FILE              extractor image (default: sfx-extractor next\n"
    "                            to this program)\n"
    "\n"
    "Texts are UTF-8; they are written in Windows-1252, with CR LF line ends.\n";

// False, with a message, when the command line is not understood.
bool ParseOptions(int argc, char** argv, PackOptions* options, std::string* error);
