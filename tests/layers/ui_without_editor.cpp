// The desktop stand-ins stand below the editor control, which uses them.
#include "platform/editor/teditor.h"
