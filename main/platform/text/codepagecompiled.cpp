// The code-page tables as the table maker wrote them when the program was
// built: constant data, mapped from the program's file as it is read.
#include "platform/text/codepagetables.h"

namespace tovali::codepage::tables {
namespace {

#include "codepagetables.inc"

}  // namespace

const Tables& Compiled() { return kCompiled; }

}  // namespace tovali::codepage::tables
