# quiz_add_authors_tool(NAME LIBRARY): the program NAME (quiz-check, quiz-import) from the
# main.cpp or, on Windows, the main_win32.cpp beside the calling CMakeLists.txt, linked with the
# LIBRARY that does its work. On Windows its entry is wmain, the wide-character entry point, whose
# arguments reach every name. It is built beside the quiz, like an installed copy, so that its
# default folder is the quiz's 文本.
function(quiz_add_authors_tool name library)
  if(WIN32)
    add_executable(${name} main_win32.cpp)
    target_link_options(${name} PRIVATE -municode)
  else()
    add_executable(${name} main.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${library})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
