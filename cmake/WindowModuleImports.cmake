# Writes the linker's dynamic list of what a program exports for the window module: every symbol the
# module leaves undefined, and every symbol of vague linkage it defines (inline variables and functions,
# template instances), so the module shares one copy of each with the program instead of its own.
# Usage: cmake -DNM=nm -DMODULE=libvantor_window.so -DOUT=imports.map -P WindowModuleImports.cmake
execute_process(COMMAND ${NM} -D --format=posix ${MODULE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(out "{\n")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ([UVWuvw]) ")
    string(APPEND out "  \"${CMAKE_MATCH_1}\";\n")
  endif()
endforeach()
string(APPEND out "};\n")
file(WRITE ${OUT}.new "${out}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
