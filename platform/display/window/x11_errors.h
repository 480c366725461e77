// Inside the window display: X errors that must not end the program.
#pragma once

// Under X11, an X error that names a window already gone (a request that
// raced with the window's destruction) is passed over rather than ending
// the program, as Xlib's default handler does; other errors are reported
// on stderr and passed over too. Does nothing on other desktops.
void PassOverX11Errors();
