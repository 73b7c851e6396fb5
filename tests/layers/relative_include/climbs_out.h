// The relative-include check's control: this include must be refused.
#include "../options/settingsfile.h"
