// Inside the kernel: the host file-system cache as the file services see it.
// The indexes of host folders (their names, which of them differ in letter
// case only, their 8.3 aliases), the folders held open and the notices of
// their changes, the opens that make room among the process's descriptors,
// and what stands at a file's name. The services call it; nothing in it
// calls them.
#pragma once

#include "platform/kernel/host_cache/folder_index.h"
#include "platform/kernel/host_cache/folder_watch.h"
#include "platform/kernel/host_cache/host_open.h"
#include "platform/kernel/host_cache/host_paths.h"
#include "platform/kernel/host_cache/own_files.h"
#include "platform/kernel/host_cache/short_names.h"
