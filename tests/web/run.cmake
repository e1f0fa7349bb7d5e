# For the build scripts of consumer/ and package/ (cmake -P): run(COMMAND...)
# runs one command and stops the script, naming it and its exit status, if
# it fails.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(JOIN " " line ${ARGN})
    message(FATAL_ERROR "${line}: exit ${rc}")
  endif()
endfunction()
