# Programs as web pages, in a build with emscripten's toolchain (emcmake cmake):
#
#   pcgraph_add_web_page(<target> [DESTINATION <folder>])
#
# makes the executable <target>, linked with pcgraph::graph, into NAME.js and
# NAME.wasm beside its page NAME.html and the pages' shared page.js, in
# <folder> (by default the target's RUNTIME_OUTPUT_DIRECTORY, or else its
# build folder). NAME is the target's OUTPUT_NAME, or else the target's name.
# In a native build it does nothing, so that one CMakeLists.txt builds both.
# Available to a project that includes this one with add_subdirectory.

function(pcgraph_add_web_page target)
  if(NOT EMSCRIPTEN)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 _web "" "DESTINATION" "")
  if(_web_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pcgraph_add_web_page(${target}): unknown arguments ${_web_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "pcgraph_add_web_page: no target ${target}")
  endif()
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "EXECUTABLE")
    message(FATAL_ERROR "pcgraph_add_web_page(${target}): ${target} is not an executable")
  endif()

  set(_folder ${_web_DESTINATION})
  if(NOT _folder)
    get_target_property(_folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  endif()
  if(NOT _folder)
    get_target_property(_folder ${target} BINARY_DIR)
  endif()
  get_target_property(_name ${target} OUTPUT_NAME)
  if(NOT _name)
    set(_name ${target})
  endif()

  # The folder of cmake/, page templates and the web host's calls into the page.
  get_filename_component(_root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(_calls ${_root}/graph/pc/hosts/web/pchost.js)
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${_folder})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_calls})
  # delay, getch and a kbhit loop suspend the program's stack while the page
  # runs (Asyncify); the atexit handlers run as on a PC when main returns.
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=['pchost_web_wait']
    -sEXIT_RUNTIME=1 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=['ENV','FS','ccall'] -sEXPORTED_FUNCTIONS=['_main','_exit']
    --js-library ${_calls})

  configure_file(${_root}/web/page.js ${_folder}/page.js COPYONLY)
  set(PROGRAM ${_name})
  configure_file(${_root}/web/page.html.in ${_folder}/${_name}.html @ONLY)
endfunction()

if(EMSCRIPTEN)
  set(PCGRAPH_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the web build puts the pages of threebody and the gallery")
endif()
