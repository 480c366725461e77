// Inside SHELL: starting a host program without waiting for it.
#pragma once

#include <string>
#include <vector>

// Starts `program` with `arguments` (argv[0] included) in the folder
// `workingFolder`, detached: the program is not a child of ours, so no
// zombie stays when it ends. Returns 0 when the program was started, else
// the errno of the failure (of chdir or execv in the new process).
int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder);

// Starts `program` as SpawnDetached does, but as our child, and waits for
// it. Returns its exit status (128 + N when signal N ended it), or -1 with
// `*startError` the errno of the failure to start it.
int SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder, int* startError);
