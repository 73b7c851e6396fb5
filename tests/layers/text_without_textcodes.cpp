// The plain text helpers stand below the text codes.
#include "textcodes/textcode.h"
