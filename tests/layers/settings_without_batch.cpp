// The settings window and the batch window do not know each other.
#include "batch/tform2.h"
