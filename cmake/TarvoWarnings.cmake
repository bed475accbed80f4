# Warnings for our own code. Apply with tarvo_warnings(target).
function(tarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
