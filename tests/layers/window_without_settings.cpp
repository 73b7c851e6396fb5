// The main window knows the settings and about windows only as windows
// handed to it.
#include "settings/tform4.h"
