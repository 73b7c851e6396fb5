// The settings window reaches the main window through its settings target only.
#include "window/tform1.h"
