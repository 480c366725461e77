// The kernel's drive table: the host folder behind each drive letter and each
// drive's current folder. Internal to the kernel and its tests.
#pragma once

#include <string>
#include <vector>

#define DRIVE_COUNT 26
#define DRIVE_Z 25

// Host names (UTF-8) of the folders below a drive's root, outermost first.
typedef std::vector<std::string> HostComponents;

struct Drive {
    bool mapped;
    std::string root;        // host folder, never with a trailing slash ("" for "/")
    HostComponents current;  // current folder below the root
};

// The table, read from SFX_DRIVE_<letter> and the host's working folder on
// first use.
Drive* DriveAt(int drive);  // nullptr when the drive number is out of range
int CurrentDrive();
void SelectCurrentDrive(int drive);

// The host path of a folder below a drive's root.
std::string HostPathOf(const Drive& drive, const HostComponents& components);

// The next call reads the environment again.
void ForgetDriveTable();
// Forgets the drive table, the open handles, the transfer area and the
// folders looked at (kernel_reset.cpp). Tests only.
void KernelResetForTests();

// The start-up hands over the program's arguments.
void KernelSetProgramArguments(int argc, char** argv);
