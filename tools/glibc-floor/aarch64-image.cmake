# The extractor image for 64-bit ARM, build/sfx-extractor-aarch64 (and its
# .debug): the same sources built with Debian's cross compiler in the build
# folder aarch64/, from the font table rendered by this build.
#
# The layer needs only the headers of the libraries it loads at run time
# (FreeType, fontconfig, SDL2, Xlib) and of stb; the cross build reads the
# host's, through a folder of links to them alone, so that none of the host's
# C library headers stand before the cross compiler's.
include(ExternalProject)
find_program(SFX_AARCH64_COMPILER aarch64-linux-gnu-g++)
if(NOT SFX_AARCH64_COMPILER)
  message(FATAL_ERROR "The 64-bit ARM image needs Debian's g++-aarch64-linux-gnu (tools/install-deps.sh installs it); "
                      "-DSFX_AARCH64=OFF builds without it")
endif()

set(headers ${CMAKE_BINARY_DIR}/aarch64-headers)
file(MAKE_DIRECTORY ${headers}/SDL2)
find_path(header_root_ft2build ft2build.h PATHS ${FREETYPE_INCLUDE_DIRS} NO_DEFAULT_PATH REQUIRED)
file(CREATE_LINK ${header_root_ft2build} ${headers}/freetype2 SYMBOLIC)
find_path(header_root_sdl SDL.h PATHS ${SDL2_INCLUDE_DIRS} NO_DEFAULT_PATH REQUIRED)
file(CREATE_LINK ${header_root_sdl} ${headers}/sdl2 SYMBOLIC)
# SDL2's configuration is the host's, less the x86 instructions' header.
find_file(SFX_SDL_CONFIG SDL2/_real_SDL_config.h PATHS /usr/include/${CMAKE_LIBRARY_ARCHITECTURE} /usr/include
  NO_DEFAULT_PATH REQUIRED)
file(WRITE ${headers}/SDL2/_real_SDL_config.h "#include \"${SFX_SDL_CONFIG}\"\n#undef HAVE_IMMINTRIN_H\n")
foreach(name fontconfig X11 stb)
  find_path(header_root_${name} ${name} PATHS /usr/include NO_DEFAULT_PATH REQUIRED)
  file(CREATE_LINK ${header_root_${name}}/${name} ${headers}/${name} SYMBOLIC)
endforeach()

if(CMAKE_GENERATOR MATCHES "Make")
  set(build_image $(MAKE) sfx_extractor_image)
else()
  set(build_image ${CMAKE_COMMAND} --build <BINARY_DIR> --target sfx_extractor_image)
endif()
ExternalProject_Add(sfx_aarch64_image
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/aarch64
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/tools/glibc-floor/aarch64-linux-gnu.cmake
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DSFX_IMAGE_ONLY=ON -DSFX_IMAGE_NAME=sfx-extractor-aarch64
             -DSFX_HOST_HEADERS=${headers}
             -DSFX_FONT_TABLE=${CMAKE_BINARY_DIR}/platform/gdi/embedded_font_table.cpp
  BUILD_COMMAND ${build_image}
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/sfx-extractor-aarch64 <BINARY_DIR>/sfx-extractor-aarch64.debug
                  ${CMAKE_BINARY_DIR}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/sfx-extractor-aarch64
  DEPENDS sfx_font_table)
