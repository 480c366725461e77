// A small program for the message box tests: shows one box, whose text,
// caption and style come from its arguments, and exits with the answer.
//   controls-messagebox-program TEXT CAPTION STYLE
#include <cstdlib>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

int16_t WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int16_t) {
    // The arguments are joined by single spaces: TEXT|CAPTION|STYLE.
    std::string line = commandLine;
    size_t first = line.find('|');
    size_t second = line.find('|', first + 1);
    if (first == std::string::npos || second == std::string::npos) return 100;
    std::string text = line.substr(0, first);
    std::string caption = line.substr(first + 1, second - first - 1);
    UINT style = static_cast<UINT>(std::strtoul(line.c_str() + second + 1, nullptr, 0));
    return MessageBox(0, text.c_str(), caption.c_str(), style);
}
