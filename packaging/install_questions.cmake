# Install step: the sample question files go into the question folder, each only where the folder
# has no file of its name, so that installing again, or a newer version, over an earlier install
# never overwrites a question a user edited or wrote. When the question folder is not 文本 in the
# app folder (the Debian package keeps it in /etc), 文本 there is a symbolic link to it, since the
# programs look for 文本 beside themselves. Expects quiz_samples (the folder of the sample files),
# quiz_question_dir and quiz_app_dir (each relative to the prefix, or absolute).

cmake_path(ABSOLUTE_PATH quiz_question_dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
cmake_path(ABSOLUTE_PATH quiz_app_dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
file(GLOB samples RELATIVE "${quiz_samples}" "${quiz_samples}/*")
list(SORT samples)
file(MAKE_DIRECTORY "$ENV{DESTDIR}${quiz_question_dir}")
foreach(name IN LISTS samples)
  set(installed "$ENV{DESTDIR}${quiz_question_dir}/${name}")
  if(EXISTS "${installed}" OR IS_SYMLINK "${installed}")
    message(STATUS "Keeping: ${installed}")
  else()
    file(INSTALL "${quiz_samples}/${name}" DESTINATION "${quiz_question_dir}"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

set(link "${quiz_app_dir}/文本")
if(NOT quiz_question_dir STREQUAL link)
  # A folder there may hold a user's questions: it is theirs to move, not this step's.
  if(IS_DIRECTORY "$ENV{DESTDIR}${link}" AND NOT IS_SYMLINK "$ENV{DESTDIR}${link}")
    message(FATAL_ERROR "$ENV{DESTDIR}${link} is a folder, where the link to the question folder "
                        "${quiz_question_dir} goes: move its files there and remove it")
  endif()
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${quiz_app_dir}")
  message(STATUS "Installing: $ENV{DESTDIR}${link} -> ${quiz_question_dir}")
  file(CREATE_LINK "${quiz_question_dir}" "$ENV{DESTDIR}${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
endif()
