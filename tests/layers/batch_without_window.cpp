// The batch window knows the session, never the main window.
#include "window/tform1.h"
