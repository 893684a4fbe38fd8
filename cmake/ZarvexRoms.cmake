# Assembles 6502 sources with ca65 and links them with ld65 into an iNES image.
#   zarvex_add_rom(NAME name CONFIG linker.cfg SOURCES a.s [b.s ...] [INCLUDES dir ...])
# The image lands in ${ZARVEX_ROM_DIR}/name.nes; the target rom_name builds it.
find_program(ZARVEX_CA65 ca65 REQUIRED)
find_program(ZARVEX_LD65 ld65 REQUIRED)
set(ZARVEX_ROM_DIR ${CMAKE_BINARY_DIR}/roms CACHE INTERNAL "Where built cartridge images go")
file(MAKE_DIRECTORY ${ZARVEX_ROM_DIR})
if(NOT TARGET zarvex_roms)
  add_custom_target(zarvex_roms ALL)
endif()

function(zarvex_add_rom)
  cmake_parse_arguments(ROM "" "NAME;CONFIG" "SOURCES;INCLUDES" ${ARGN})
  set(objects)
  set(include_flags)
  foreach(dir ${ROM_INCLUDES})
    list(APPEND include_flags -I ${dir})
  endforeach()
  foreach(source ${ROM_SOURCES})
    get_filename_component(source_path ${source} ABSOLUTE)
    get_filename_component(stem ${source} NAME_WE)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${ROM_NAME}_${stem}.o)
    # Every .inc beside the source counts as a dependency, so editing a shared include rebuilds.
    get_filename_component(source_dir ${source_path} DIRECTORY)
    file(GLOB includes CONFIGURE_DEPENDS ${source_dir}/*.inc)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${ZARVEX_CA65} ${include_flags} -I ${source_dir} -o ${object} ${source_path}
      DEPENDS ${source_path} ${includes}
      COMMENT "ca65 ${source}")
    list(APPEND objects ${object})
  endforeach()
  get_filename_component(config_path ${ROM_CONFIG} ABSOLUTE)
  set(image ${ZARVEX_ROM_DIR}/${ROM_NAME}.nes)
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${ZARVEX_LD65} -C ${config_path} -o ${image} ${objects}
    DEPENDS ${objects} ${config_path}
    COMMENT "ld65 ${ROM_NAME}.nes")
  add_custom_target(rom_${ROM_NAME} DEPENDS ${image})
  add_dependencies(zarvex_roms rom_${ROM_NAME})
endfunction()
