// The text codes stand below the engine.
#include "engine/diffengine.h"
