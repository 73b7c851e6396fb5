// The engine knows no window: the windows are views over the session, which
// calls the engine with plain data and tells the views of the result.
#include "window/tform1.h"
