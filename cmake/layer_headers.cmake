# Each library's headers are reached only by the libraries that link it. The source tree is never
# an include root: a library publishes its own folder's headers under an include root of its own,
#   ${PROJECT_BINARY_DIR}/include/<target>/<folder>/<header>.h  ->  <source>/<folder>/<header>.h
# (one symbolic link per header of that folder, not of its subfolders), so that
# `#include "<folder>/<header>.h"` compiles exactly where the link line lets it, and an include
# against the layers fails to build. Headers are found anew at each configure; a new header
# re-runs it.
function(quiz_layer_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(published ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  file(GLOB old_links LIST_DIRECTORIES false ${published}/*.h)
  foreach(link IN LISTS old_links)
    get_filename_component(name ${link} NAME)
    if(IS_SYMLINK ${link} AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/${name})
      file(REMOVE ${link})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${published})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    if(NOT IS_SYMLINK ${published}/${name})
      file(CREATE_LINK ${header} ${published}/${name} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
