// Inside SHELL: how a host file is started. Windows starts a program for
// what it is, not for a permission bit, and files taken out of an archive
// carry no run bit here: an ELF program or a "#!" script is started all the
// same; anything else is a document.
#pragma once

#include <string>
#include <vector>

enum class HostFileKind { Program, Document, Unusable };

// For a program, `command` receives the program to execv and its first
// arguments (argv[0] included); the caller appends the file's parameters.
// A "#!" script without a run bit is run by the interpreter its first line
// names, read without a shell; an ELF program without one gets the owner's
// run bit. Unusable: a script whose first line names no absolute
// interpreter, or a program whose run bit cannot be set.
HostFileKind CommandForHostFile(const std::string& host, std::vector<std::string>* command);
