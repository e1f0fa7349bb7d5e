# Programs as web pages, in a build with emscripten's toolchain (emcmake cmake):
#
#   pcgraph_add_web_page(<target> [DESTINATION <folder>] [PICTURE <png>] [DESCRIPTION <text>])
#
# makes the executable <target>, linked with pcgraph::graph, into NAME.js and
# NAME.wasm beside its page NAME.html and the pages' shared page.js and
# icon favicon.ico, in <folder> (by default the target's
# RUNTIME_OUTPUT_DIRECTORY, or else its build folder). NAME is the target's
# OUTPUT_NAME, or else the target's name. Each folder of pages gets an
# index.html that lists them, each with its PICTURE (copied as NAME.png;
# 320 x 200 is shown at 4:3) and DESCRIPTION.
# In a native build it does nothing, so that one CMakeLists.txt builds both.
# Available to a project that includes this one with add_subdirectory, and
# to one that finds the installed package (find_package(pcgraph)); the web
# build's install puts this file and the page's files beside the package.

# The page's files: in the installed package, the folder web/ beside this
# file; in the source tree, web/ and the web host's calls into the page.
function(_pcgraph_web_files pages_var calls_var)
  set(_here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  if(EXISTS ${_here}/web/page.js)
    set(${pages_var} ${_here}/web PARENT_SCOPE)
    set(${calls_var} ${_here}/web/pchost.js PARENT_SCOPE)
  else()
    get_filename_component(_root ${_here}/.. ABSOLUTE)
    set(${pages_var} ${_root}/web PARENT_SCOPE)
    set(${calls_var} ${_root}/graph/pc/hosts/web/pchost.js PARENT_SCOPE)
  endif()
endfunction()

function(pcgraph_add_web_page target)
  if(NOT EMSCRIPTEN)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 _web "" "DESTINATION;PICTURE;DESCRIPTION" "")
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

  _pcgraph_web_files(_pages _calls)
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${_folder})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_calls})
  # delay, getch and a kbhit loop suspend the program's stack while the page
  # runs (Asyncify); the atexit handlers run as on a PC when main returns.
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=['pchost_web_sleep','pchost_web_wait_key']
    -sEXIT_RUNTIME=1 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=['FS','ccall'] -sEXPORTED_FUNCTIONS=['_main','_exit','_pchost_web_query','_pchost_web_query_names','_pchost_web_scale']
    --js-library ${_calls})

  configure_file(${_pages}/page.js ${_folder}/page.js COPYONLY)
  configure_file(${_pages}/favicon.ico ${_folder}/favicon.ico COPYONLY)
  set(PROGRAM ${_name})
  configure_file(${_pages}/page.html.in ${_folder}/${_name}.html @ONLY)

  # The folder's index: an entry for the page, written once every page is known.
  set(_image "<span class=\"none\">no picture</span>")
  if(_web_PICTURE)
    get_filename_component(_picture ${_web_PICTURE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    configure_file(${_picture} ${_folder}/${_name}.png COPYONLY)
    set(_image "<img src=\"${_name}.png\" alt=\"\">")
  endif()
  _pcgraph_html(_about "${_web_DESCRIPTION}")
  _pcgraph_html(_title "${_name}")
  string(MD5 _key "${_folder}")
  set_property(GLOBAL APPEND PROPERTY PCGRAPH_WEB_FOLDERS ${_folder})
  set_property(GLOBAL APPEND_STRING PROPERTY PCGRAPH_WEB_PAGES_${_key}
    "<li><a href=\"${_name}.html\">${_image}<span class=\"name\">${_title}</span><span class=\"about\">${_about}</span></a></li>\n")
  get_property(_deferred GLOBAL PROPERTY PCGRAPH_WEB_INDEXES)
  if(NOT _deferred)
    set_property(GLOBAL PROPERTY PCGRAPH_WEB_INDEXES ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _pcgraph_web_indexes)
  endif()
endfunction()

# Text as HTML: the characters that would be markup, escaped.
function(_pcgraph_html out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# At the end of the top-level project: index.html in each folder of pages.
function(_pcgraph_web_indexes)
  _pcgraph_web_files(_pages _calls)
  get_property(_folders GLOBAL PROPERTY PCGRAPH_WEB_FOLDERS)
  list(REMOVE_DUPLICATES _folders)
  _pcgraph_html(TITLE "${CMAKE_PROJECT_NAME}: programs on a web page")
  foreach(_folder IN LISTS _folders)
    string(MD5 _key "${_folder}")
    get_property(PAGES GLOBAL PROPERTY PCGRAPH_WEB_PAGES_${_key})
    configure_file(${_pages}/index.html.in ${_folder}/index.html @ONLY)
  endforeach()
endfunction()

# This project's own pages (not a package user's).
if(EMSCRIPTEN AND PROJECT_NAME STREQUAL "pcgraph")
  set(PCGRAPH_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the web build puts the pages of threebody and the gallery")
endif()

# The web build's install: this file and the page's files, beside the CMake
# package, so that find_package(pcgraph) in a prefix of web libraries gives
# pcgraph_add_web_page.
function(pcgraph_install_web_files destination)
  _pcgraph_web_files(_pages _calls)
  install(FILES ${CMAKE_CURRENT_FUNCTION_LIST_FILE} DESTINATION ${destination})
  install(FILES ${_pages}/page.js ${_pages}/page.html.in ${_pages}/index.html.in ${_pages}/favicon.ico ${_calls}
    DESTINATION ${destination}/web)
endfunction()
