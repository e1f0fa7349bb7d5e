# The web build (emcmake cmake): each program as PROGRAM.js and PROGRAM.wasm
# beside its page PROGRAM.html and the shared page.js, all in PCGRAPH_WEB_SITE.
set(PCGRAPH_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the web build puts its pages")

# delay, getch and a kbhit loop suspend the program's stack while the page
# runs (Asyncify); the atexit handlers run as on a PC when main returns.
set(_web_link
  -sASYNCIFY -sASYNCIFY_IMPORTS=['pchost_web_wait']
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=['ENV','FS','ccall'] -sEXPORTED_FUNCTIONS=['_main','_exit']
  --js-library ${PROJECT_SOURCE_DIR}/graph/pc/hosts/web/pchost.js)

configure_file(${PROJECT_SOURCE_DIR}/web/page.js ${PCGRAPH_WEB_SITE}/page.js COPYONLY)
foreach(_program threebody gallery)
  set_target_properties(${_program} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PCGRAPH_WEB_SITE}
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/graph/pc/hosts/web/pchost.js)
  target_link_options(${_program} PRIVATE ${_web_link})
  set(PROGRAM ${_program})
  configure_file(${PROJECT_SOURCE_DIR}/web/page.html.in ${PCGRAPH_WEB_SITE}/${_program}.html @ONLY)
endforeach()
