// The program's resource table: icon 100 and dialog templates 107 and 108.
#include "platform/resource.h"
#include "resources/dialogs.h"
#include "resources/icon_program.h"
#include "resources/resource_ids.h"

namespace {

// Filled at start-up, before any code asks for a resource; the data
// itself is constant.
const ResourceEntry programResources[] = {
    {RT_ICON_PICTURE, IDI_PROGRAM, programIconPicture, programIconPictureSize},
    {RT_DIALOG, IDD_CANCELCONFIRM, cancelConfirmTemplate, cancelConfirmTemplateSize},
    {RT_DIALOG, IDD_OVERWRITE, overwriteTemplate, overwriteTemplateSize},
};

}  // namespace

const ResourceTable moduleResources = {programResources, sizeof programResources / sizeof programResources[0]};
