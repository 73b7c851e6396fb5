// The main window knows the batch window only as a window handed to it.
#include "batch/tform2.h"
