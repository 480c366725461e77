// SHELL of our Windows-like layer: ShellExecute.
//
// `file` and `dir` are DOS paths in ANSI (Windows-1252). A relative `file` is
// looked up in `dir` first, then in the current folder. A program (a regular
// file with an execute bit, or without one an ELF program or a "#!" script,
// as files taken out of an archive are) is started with `dir` as its working
// folder and `params` split on blanks as its arguments; any other existing
// file goes to the desktop's opener (xdg-open) when there is one. Programs
// are started directly, never through a shell, and not waited for. Every call
// is traced as: shell "VERB" "FILE" "PARAMS" "DIR".
#pragma once

#include "platform/types.h"

// Results below 33 are errors, as on Windows.
#define SE_ERR_OOM 0
#define SE_ERR_FNF 2           // file not found
#define SE_ERR_PNF 3           // path not found
#define SE_ERR_ACCESSDENIED 5  // the file cannot be run
#define SE_ERR_BADFORMAT 11    // not a program the host can start
#define SE_ERR_NOASSOC 31      // no program to open the file with

// Above 32 on success.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, int16_t show);

// A layer extension for a command line: starts `file` as ShellExecute starts
// it from `dir` (a program, or a document through the desktop's opener),
// with `arguments` (a null-terminated list of host texts, each passed as it
// is; a document takes none), and waits for it to end. Returns its exit
// status, 128 + N when signal N ended it; -1 when it could not be started,
// with the errno that says why in `*startError` (ENOENT: no such file, or no
// interpreter that its first line names; ENOEXEC: not a program the host
// can start; ENOSYS: a document and no opener; else the host's reason).
int RunProgramAndWait(LPCSTR file, const char* const* arguments, LPCSTR dir, int* startError);
