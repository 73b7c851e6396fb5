// The editor control knows nothing of the windows that use it.
#include "window/tform1.h"
