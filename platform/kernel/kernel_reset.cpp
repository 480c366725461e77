// The tests' fresh start: everything the kernel and its host file-system
// cache remember of the run so far is forgotten, above all of them.
#include "platform/kernel/dos_services.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/host_cache/host_cache.h"

void KernelResetForTests() {
    ForgetDriveTable();
    CloseAllHandles();
    ResetFindState();
    ForgetFolderIndexes();
    ForgetFolderWatches();
    ForgetRealFolders();
    ForgetLayerLinks();
}
