# Test programs that start programs of the build. In a cross build the
# host's kernel cannot run the target's code, so such a program (or a test
# program that runs itself again, as death tests do) is started through a
# script of the same name in build/guest, which runs it under the emulator.
# The emulator is qemu-user: its -0 sets the program's argv[0] to the script,
# so that what the program starts by its own name goes through it too.

# Sets out_var to the path that starts target's program.
function(pcgraph_guest_program target out_var)
  # wine starts a Windows program by its own path, as Windows does.
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR WIN32)
    set(${out_var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(script ${PROJECT_BINARY_DIR}/guest/${target})
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
  file(GENERATE OUTPUT ${script}
    CONTENT "#!/bin/sh\nexec '${emulator}' -0 \"$0\" '$<TARGET_FILE:${target}>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR} -0 ${script})
  set(${out_var} ${script} PARENT_SCOPE)
endfunction()
