// Views: identical lines hidden, colouring hidden, sorting.
#include "window/tform1.h"

// Nothing turns the hide-identical view on yet, so there is nothing to leave.
void TForm1::PopAShowErrClick(QObject*) {}
