#include "options.h"

#include <string_view>

#include "deflate_entry.h"

namespace {

// The options that take a value, and where the value goes.
std::string* TextValue(std::string_view name, PackOptions* options) {
    // TakesValue uses a null result to tell these names from the rest, so a line here is enough
    // for a new text-valued option to be parsed.
    if (name == "--folder") return &options->folder;
    if (name == "--launch") return &options->launch;
    if (name == "--title") return &options->title;
    if (name == "--description") return &options->description;
    if (name == "--description-file") return &options->descriptionFile;
    if (name == "--raw-settings") return &options->rawSettingsFile;
    if (name == "--image") return &options->imageFile;
    return nullptr;
}

// The options that --raw-settings excludes by way of textOptionGiven; --image and --raw-settings
// also take text but do not count.
bool IsTextOption(std::string_view name) {
    return name == "--folder" || name == "--launch" || name == "--title" || name == "--description" ||
           name == "--description-file";
}

bool TakesValue(std::string_view name, PackOptions* options) {
    return TextValue(name, options) != nullptr || name == "--level" || name == "--exclude" || name == "--arch";
}

// The options without a value; false for an unknown one.
bool SetFlag(std::string_view name, PackOptions* options) {
    if (name == "--confirm-overwrite") {
        options->confirmOverwrite = true;
    } else if (name == "--follow-links") {
        options->followLinks = true;
    } else if (name == "--allow-duplicates") {
        options->allowDuplicates = true;
    } else if (name == "--transliterate") {
        options->transliterate = true;
    } else if (name == "--quiet" || name == "-q") {
        options->quiet = true;
    } else {
        return false;
    }
    return true;
}

bool ParseLevel(const std::string& value, PackOptions* options, std::string* error) {
    // The tests before std::stoi keep it from throwing on a non-number or overflowing. 07 is
    // accepted as 7, while 007 is refused for its length.
    if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(value) > MAX_LEVEL) {
        *error = "--level takes a number from 0 to " + std::to_string(MAX_LEVEL);
        return false;
    }
    options->level = std::stoi(value);
    options->levelGiven = true;
    return true;
}

bool SetValue(std::string_view name, const std::string& value, PackOptions* options, std::string* error) {
    if (name == "--level") {
        return ParseLevel(value, options, error);
    }
    if (name == "--arch") {
        if (value != "x86-64" && value != "aarch64") {
            *error = "--arch takes x86-64 or aarch64, not '" + value + "'";
            return false;
        }
        options->machine = value;
        return true;
    }
    if (name == "--exclude") {
        options->exclude.push_back(value);
        return true;
    }
    *TextValue(name, options) = value;
    options->folderGiven = options->folderGiven || name == "--folder";
    options->textOptionGiven = options->textOptionGiven || IsTextOption(name);
    return true;
}

// One option, "--name value" (taking the next argument) or "--name=value".
bool ParseOption(std::string_view arg, int argc, char** argv, int* i, PackOptions* options, std::string* error) {
    // Only the first = divides, so --title=a=b gives the value a=b. An option with a single dash
    // is not divided.
    size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    std::string_view name = arg.substr(0, equals);
    if (!TakesValue(name, options)) {
        if (equals != std::string_view::npos && SetFlag(name, options)) {
            *error = std::string(name) + " takes no value";
            return false;
        }
        if (!SetFlag(name, options)) {
            *error = "unknown option " + std::string(name);
            return false;
        }
        return true;
    }
    if (equals != std::string_view::npos) {
        return SetValue(name, std::string(arg.substr(equals + 1)), options, error);
    }
    if (*i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return false;
    }
    // Advances the caller's index so that the loop in ParseOptions skips the value. The next
    // argument is taken even when it starts with a dash.
    return SetValue(name, argv[++*i], options, error);
}

bool CheckCombination(const PackOptions& options, std::string* error) {
    // An empty file name counts as not given, but textOptionGiven is set even by --title= with no
    // text.
    if (!options.rawSettingsFile.empty() && (options.textOptionGiven || options.confirmOverwrite)) {
        *error = "--raw-settings cannot be combined with --confirm-overwrite or the text options";
        return false;
    }
    if (!options.description.empty() && !options.descriptionFile.empty()) {
        *error = "--description and --description-file cannot be combined";
        return false;
    }
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, PackOptions* options, std::string* error) {
    int operands = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        // After --, names starting with a dash are operands; a lone dash is one even before it.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            // Returns at once, so missing operands or errors in later arguments do not hide the
            // help.
            options->help = true;
            return true;
        } else if (!optionsEnded && arg == "--version") {
            options->version = true;
            return true;
        } else if (!optionsEnded && arg.starts_with("-") && arg.size() > 1) {
            if (!ParseOption(arg, argc, argv, &i, options, error)) {
                return false;
            }
        } else if (operands == 0) {
            options->input = arg;
            operands++;
        } else if (operands == 1) {
            options->output = arg;
            operands++;
        } else {
            *error = "too many operands (the input and the output are the only two)";
            return false;
        }
    }
    if (operands != 2) {
        *error = operands == 0 ? "no INPUT.zip (or FOLDER) and OUTPUT given" : "no OUTPUT given";
        return false;
    }
    return CheckCombination(*options, error);
}
