// Inside USER: the scripted user of a headless run (SFX_SCRIPT=FILE). One
// action a line, "#" starts a comment:
//   click ID [TEXT]     press the control with that id (and text) in the
//                       active window, as a mouse click would
//   text ID TEXT        replace an edit's text as a user would
//   key NAME            Return, Escape, Tab, Space or Alt+F4
//   answer yes|no|cancel|ok   press that button of the message box
//   wait ID [TEXT]      wait until such a control exists
//   snapshot FILE.png   save the screen picture
// An action is delivered when the program asks for input and nothing is
// queued or to be painted, once its target exists. A program that waits
// for input when the next target is missing, or the script is used up,
// ends with exit status 3.
#pragma once

// Reads the script; false when it cannot be read (the run then ends at once
// with status 3).
bool ScriptOpen(const char* path);
// Forgets the script. Tests only.
void ScriptResetForTests();
// The input source of a scripted run (see SetInputSource in input.h).
bool ScriptInput(bool wait);
