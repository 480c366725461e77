#include "options.h"

#include <string_view>

#include "deflate_entry.h"

namespace {

// The options that take a value, and where the value goes.
std::string* ValueOption(std::string_view name, PackOptions* options) {
    if (name == "--folder") return &options->folder;
    if (name == "--launch") return &options->launch;
    if (name == "--title") return &options->title;
    if (name == "--description") return &options->description;
    if (name == "--description-file") return &options->descriptionFile;
    if (name == "--raw-settings") return &options->rawSettingsFile;
    if (name == "--image") return &options->imageFile;
    return nullptr;
}

bool IsTextOption(std::string_view name) {
    return name == "--folder" || name == "--launch" || name == "--title" || name == "--description" ||
           name == "--description-file";
}

bool ParseLevel(const std::string& value, PackOptions* options, std::string* error) {
    if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(value) > MAX_LEVEL) {
        *error = "--level takes a number from 0 to " + std::to_string(MAX_LEVEL);
        return false;
    }
    options->level = std::stoi(value);
    options->levelGiven = true;
    return true;
}

// --quiet and the folder form's options: true when `arg` is one of them,
// with `error` set when it is used wrongly.
bool ParseFolderOption(std::string_view arg, int argc, char** argv, int* i, PackOptions* options,
                       std::string* error) {
    if (arg == "--follow-links") {
        options->followLinks = true;
    } else if (arg == "--quiet" || arg == "-q") {
        options->quiet = true;
    } else if (arg == "--level" || arg == "--exclude") {
        if (*i + 1 >= argc) {
            *error = std::string(arg) + " needs a value";
        } else if (arg == "--exclude") {
            options->exclude.push_back(argv[++*i]);
        } else {
            ParseLevel(argv[++*i], options, error);
        }
    } else {
        return false;
    }
    return true;
}

bool CheckCombination(const PackOptions& options, std::string* error) {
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
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            options->help = true;
            return true;
        } else if (!optionsEnded && arg == "--version") {
            options->version = true;
            return true;
        } else if (!optionsEnded && arg == "--confirm-overwrite") {
            options->confirmOverwrite = true;
        } else if (!optionsEnded && ParseFolderOption(arg, argc, argv, &i, options, error)) {
            if (!error->empty()) {
                return false;
            }
        } else if (!optionsEnded && arg.starts_with("-") && arg.size() > 1) {
            std::string* value = ValueOption(arg, options);
            if (value == nullptr) {
                *error = "unknown option " + std::string(arg);
                return false;
            }
            if (i + 1 >= argc) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            *value = argv[++i];
            options->textOptionGiven = options->textOptionGiven || IsTextOption(arg);
        } else if (operands == 0) {
            options->input = arg;
            operands++;
        } else if (operands == 1) {
            options->output = arg;
            operands++;
        } else {
            *error = "too many operands";
            return false;
        }
    }
    if (operands != 2) {
        *error = "INPUT.zip (or FOLDER) and OUTPUT are both needed";
        return false;
    }
    return CheckCombination(*options, error);
}
