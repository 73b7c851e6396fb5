// The session is plain: the windows are views over it, it knows none of them.
#include "batch/tform2.h"
