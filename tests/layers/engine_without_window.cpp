// The engine reaches the window only through its window operations.
#include "window/tform1.h"
