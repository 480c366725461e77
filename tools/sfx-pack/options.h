// The command line of sfx-pack.
#pragma once

#include <string>
#include <vector>

// The default of --level: within a per cent of the smallest (12) at half
// to two thirds of its time; smaller than zip -9 and, on several threads,
// faster.
constexpr int DEFAULT_LEVEL = 10;

struct PackOptions {
    bool confirmOverwrite = false;
    // UTF-8 texts of the settings block.
    std::string folder;
    // --folder was given (else the folder is the one made from OUTPUT's
    // name, unless the block is given raw).
    bool folderGiven = false;
    std::string launch;
    std::string title;
    std::string description;
    std::string descriptionFile;
    // The block's exact bytes, instead of the texts above.
    std::string rawSettingsFile;
    bool textOptionGiven = false;
    std::string imageFile;
    // The machine the packed file runs on (--arch): x86-64 or aarch64;
    // empty for the one sfx-pack runs on.
    std::string machine;
    std::string input;
    std::string output;
    bool help = false;
    bool version = false;
    bool quiet = false;
    // Characters code page 437 lacks spelt in ASCII in entry names.
    bool transliterate = false;
    // The ZIP form: entries that name the same file, packed all the same.
    bool allowDuplicates = false;
    // The folder form.
    int level = DEFAULT_LEVEL;
    bool levelGiven = false;
    bool followLinks = false;
    std::vector<std::string> exclude;
};

constexpr const char* PACK_USAGE =
    "usage: sfx-pack [options] INPUT.zip OUTPUT\n"
    "       sfx-pack [options] FOLDER OUTPUT\n"
    "\n"
    "Makes a self-extracting file from the extractor image, a settings block\n"
    "and a ZIP archive made by any tool, or an archive of FOLDER's files and\n"
    "folders that sfx-pack makes itself.\n"
    "\n"
    "  --confirm-overwrite       ask before an existing file is replaced\n"
    "                            (without it, files are replaced unasked)\n"
    "  --folder TEXT             destination folder proposed to the user\n"
    "                            (default: C:\\ and OUTPUT's name without\n"
    "                            extension as a DOS name, e.g. C:\\PROJET)\n"
    "  --launch TEXT             program started from that folder on Finish\n"
    "  --title TEXT              title of the welcome page\n"
    "  --description TEXT        description shown on the welcome page\n"
    "  --description-file FILE   the description, read from a UTF-8 file\n"
    "  --raw-settings FILE       the settings block's exact bytes (excludes the\n"
    "                            options above)\n"
    "  --arch x86-64|aarch64     the machine the packed file runs on (default:\n"
    "                            the one sfx-pack runs on)\n"
    "  --image FILE              extractor image (default: the one for --arch,\n"
    "                            sfx-extractor or sfx-extractor-aarch64, next to\n"
    "                            this program, or in its ../lib/quillbrook-sfx)\n"
    "  --transliterate           spell characters of names that code page 437\n"
    "                            lacks with the nearest ASCII (oe, EUR, ')\n"
    "  --allow-duplicates        pack a ZIP input whose entries name one file\n"
    "                            twice (refused otherwise)\n"
    "  --quiet                   no progress, notes or summary on standard error\n"
    "  --help, --version         this text, or the version, and nothing else\n"
    "\n"
    "The folder form:\n"
    "  --level N                 0 stores every file; 1 to 12 deflate, 12 the\n"
    "                            smallest (default 10)\n"
    "  --exclude PATTERN         leave out what the shell pattern matches: the\n"
    "                            last part of each path, or the whole path\n"
    "                            when PATTERN holds a '/'; repeatable\n"
    "  --follow-links            pack what symbolic links to files and folders\n"
    "                            inside FOLDER lead to; without it a link that\n"
    "                            stays inside is packed as a link\n"
    "\n"
    "Options that take a value take it as --option VALUE or --option=VALUE.\n"
    "Texts are UTF-8; they are written in Windows-1252, with CR LF line ends.\n"
    "Entry names must have a code page 437 form (see --transliterate).\n";

// False, with a message, when the command line is not understood.
bool ParseOptions(int argc, char** argv, PackOptions* options, std::string* error);
