# Refuses an include that climbs out of its folder ("../options/x.h"): found
# next to the including file, it passes by the include roots that keep each
# layer to the headers it may use. Run as a test:
#   cmake -DROOTS="folder|folder..." -P NoRelativeIncludes.cmake
# Each offending line is named with its file; the run fails if there is one.
string(REPLACE "|" ";" roots "${ROOTS}")
set(offending)
foreach(root IN LISTS roots)
  if(NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "no folder ${root} to look through")
  endif()
  file(GLOB_RECURSE sources "${root}/*.h" "${root}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
    foreach(line IN LISTS lines)
      list(APPEND offending "${source}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offending)
  list(JOIN offending "\n  " shown)
  message(FATAL_ERROR "relative includes that pass by the include roots (name the header from its root):\n  ${shown}")
endif()
