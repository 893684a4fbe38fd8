option(ZARVEX_WERROR "Treat compiler warnings in Zarvex's own code as errors" OFF)

# Common settings of every Zarvex target: warnings on in our own code, errors when asked.
function(zarvex_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(ZARVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zarvex_library(NAME FOLDER folder [INTERFACE] HEADERS ... [SOURCES ...] [LINKS ...])
#
# One layer of the program as its own library. Its headers are published under
# build/include/NAME/FOLDER/ and only that root is handed on to whatever links the library, so a
# file can include "FOLDER/Header.h" of exactly the libraries it links: an include that runs
# back up the layers finds no header and fails to build.
function(zarvex_library name)
  cmake_parse_arguments(L "INTERFACE" "FOLDER" "HEADERS;SOURCES;LINKS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${L_FOLDER})
  foreach(header ${L_HEADERS})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${L_FOLDER}/${header}
         COPY_ON_ERROR SYMBOLIC)
  endforeach()
  if(L_INTERFACE)
    add_library(${name} INTERFACE ${L_HEADERS})
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${L_LINKS})
  else()
    add_library(${name} STATIC ${L_HEADERS} ${L_SOURCES})
    zarvex_target_defaults(${name})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${L_LINKS})
  endif()
endfunction()
