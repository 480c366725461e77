// The front end the extraction reports to, installed by the program's own.
#include "extract/front_end.h"

ExtractFrontEnd extractFrontEnd;
