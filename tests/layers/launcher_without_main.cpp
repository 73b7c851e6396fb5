// The launcher shares no code with the main program.
#include "window/tform1.h"
