// The batch window and the settings window do not know each other.
#include "settings/tform4.h"
