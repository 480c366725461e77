// Resolutions of DOS paths that the layer remembers, so that a path it
// has just handed out as 8.3 names (7160h) and that the program then
// opens finds its host file without trying each name as typed, in other
// letter case and as an alias again.
//
// A remembered answer stands only while every folder on the way still has
// the stamp it had when the answer was made: a change made to any of them,
// by the layer or by anyone else, shows there, and the path is then
// resolved afresh.
#pragma once

#include "platform/kernel/dos_path.h"

#define REMEMBERED_RESOLUTIONS 4

// `resolved` is what `parsed` resolves to (to an existing last name), with
// the stamps of all its folders known.
void RememberResolution(const DosPath& parsed, const HostPath& resolved);
// The remembered answer for `parsed`, when its folders are unchanged; its
// last name's status is not known.
bool RecallResolution(const DosPath& parsed, HostPath* out);
void ForgetResolutions();
