// A program image's own record (sfx_add_image links it in). The size stays 0
// here: the build writes the size of the finished, stripped image into the
// file afterwards.
#include "archive/image_size.h"

const volatile ImageSizeRecord imageSizeRecord = MarkedImageSizeRecord(0);
