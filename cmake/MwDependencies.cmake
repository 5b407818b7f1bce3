# Every third-party dependency comes from Debian packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec theoraenc)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(JPEG REQUIRED)
find_package(OpenGL REQUIRED)

# TinyXML 2.6: Debian's header always defines TIXML_USE_STL.
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(mw::tinyxml INTERFACE IMPORTED)
target_include_directories(mw::tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(mw::tinyxml INTERFACE ${TINYXML_LIBRARY})
target_compile_definitions(mw::tinyxml INTERFACE TIXML_USE_STL)

# libsquish: its pkg-config file is broken.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(mw::squish INTERFACE IMPORTED)
target_include_directories(mw::squish INTERFACE ${SQUISH_INCLUDE_DIR})
target_link_libraries(mw::squish INTERFACE ${SQUISH_LIBRARY})

# stb_image: built from its header with the build's own flags, so that the
# sanitizers and the fuzzer's coverage reach into the decoder.
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
add_library(mw_stb_image STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_image.c)
target_include_directories(mw_stb_image SYSTEM PUBLIC ${STB_INCLUDE_DIR}/stb)
add_library(mw::stb ALIAS mw_stb_image)
if(MW_SANITIZE)
  # On corrupt JPEG data the decoder shifts its 32-bit code buffer by 32
  # (stbi__grow_buffer_unsafe): a fault of the header we cannot mend, which
  # garbles only the picture of that broken file. Shifts are not checked in
  # the decoder (GCC cannot leave out the exponent check alone); every other
  # check stays but two: an empty first IDAT chunk of a PNG adds 0 to the
  # decoder's still null buffer and copies 0 bytes from it (harmless, but
  # undefined in C).
  target_compile_options(mw_stb_image PRIVATE -fno-sanitize=shift,pointer-overflow,nonnull-attribute)
endif()

# libpgf: its folder is a system include.
find_path(PGF_INCLUDE_DIR libpgf/PGFimage.h REQUIRED)
find_library(PGF_LIBRARY pgf REQUIRED)
add_library(mw::pgf INTERFACE IMPORTED)
target_include_directories(mw::pgf SYSTEM INTERFACE ${PGF_INCLUDE_DIR}/libpgf)
target_link_libraries(mw::pgf INTERFACE ${PGF_LIBRARY})

if(MW_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MW_BENCH)
  find_package(benchmark REQUIRED)
endif()
