# The layering is enforced by include roots: no target has the source tree on
# its include path. Each library gets a root under the build tree that holds
# only a link to its own folder, so `#include "record/MovieFile.h"` resolves in
# record and in the targets that link it, and a header of a library a target
# does not link is "No such file" there.

# plix_include_root(<target> <folder>)
# <folder> is relative to the source tree, e.g. movie or tests/support.
function(plix_include_root target folder)
  string(REPLACE "/" "_" rootName "${folder}")
  set(root ${CMAKE_BINARY_DIR}/include/${rootName})
  get_filename_component(linkParent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${linkParent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
