// The panes' key codes and shift state live with the other desktop stand-ins,
// so that the overview bar's markers share them without the editor.
#pragma once

#include "platform/ui/virtualkeys.h"
