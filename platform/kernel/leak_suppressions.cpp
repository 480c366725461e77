// Libraries the layer uses that lose memory once and for good, which
// LeakSanitizer in the sanitizer builds is told to overlook: fontconfig
// 2.14 (GDI's fonts) while it parses its configuration files, and D-Bus
// (SDL2's desktop session, for the window display) when SDL connects. Weak,
// so that a program with suppressions of its own keeps them.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
