# Fails when a source under ROOT includes a path that climbs with "..": such
# an include would reach past the include roots (cmake/PlixLayers.cmake),
# through a root's link or from the including file's own folder, to headers
# of a library the target does not link. Run as a script:
#   cmake -DROOT=<folder> -P CheckIncludes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckIncludes.cmake needs -DROOT=<folder>")
endif()
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp)
set(climbing "")
foreach(source IN LISTS sources)
  # Build trees hold copies and generated files of their own.
  if(source MATCHES "^build")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND climbing "${source}: ${line}")
  endforeach()
endforeach()
if(climbing)
  list(JOIN climbing "\n  " shown)
  message(FATAL_ERROR "Includes must name a header from its library's root, never climb with \"..\":\n  ${shown}")
endif()
