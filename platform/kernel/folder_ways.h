// The folders of the paths named lately, kept resolved. A program names the
// same folder in call after call (an extraction names each file's folder
// for its parents, its creation, its short name, its date and its
// attributes): once its way is kept, a path in it, or in a folder on its
// way, is resolved by looking its last name up in that folder's index,
// with no parsing of the folders and no host call.
//
// A kept way serves only while every folder on it is one the layer holds
// and is told of every change to (see WatchedIndex), and none of them has
// changed its names since: a change by anyone to a folder on the way shows
// there, and the path is then resolved afresh.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/dos_path.h"

// Resolves `oem` as ResolveDosPath would, without the last name's status,
// when a kept way leads to the folder that holds its last name. False when
// none does.
bool ResolveOnKeptWay(std::string_view oem, HostPath* out);

// `oem`, parsed as `parsed`, was just resolved to `resolved`: the way to
// its folder is kept when every folder on it is watched and the path names
// its folders plainly, from a drive's root ("X:\a\b\name").
void KeepFolderWay(std::string_view oem, const DosPath& parsed, const HostPath& resolved);

// The folder part of `oem` in 8.3 names ("Z:\PROGRA~1\DOCS"), when a kept
// way leads to the folder that holds its last name.
bool ShortFolderOnKeptWay(std::string_view oem, std::string* text);

// Whether `oem` ("X:\a\b") names one of the folders of a kept way, which is
// then there as a folder: what resolving it would find, with no lookup.
bool IsFolderOnKeptWay(std::string_view oem);
