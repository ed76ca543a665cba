# Linking a shared library lazily: the target gets generated trampolines for the library's
# functions (cmake/lazy-library-stubs) and the library's headers, but no link to the library, which
# the first call of one of its functions loads (src/common/lazy_library.cpp). Where the
# generator cannot work (another processor, or CARTOVERIS_LAZY_LIBRARIES off) the target links the
# library as usual.
#
# Builds checked by UndefinedBehaviorSanitizer (the sanitizer job, the fuzz targets) link them as
# usual too: its vptr check refers to the type information of every polymorphic class a call or
# cast goes through (GDAL's OGRFeature, OGRLayer, OGRGeometry and their kind), which only the link
# to the library itself supplies. Leaving the vptr check out instead would leave unchecked the very
# code that handles the libraries' objects.

option(CARTOVERIS_LAZY_LIBRARIES "Load GDAL, GEOS, libzip, libcurl and their dependencies on first use" ON)

get_directory_property(cv_directory_options COMPILE_OPTIONS)
string(JOIN " " cv_compile_flags ${CMAKE_CXX_FLAGS} ${cv_directory_options})
if(cv_compile_flags MATCHES "-fsanitize=([^ ;]*,)?(undefined|vptr)")
  set(CV_VPTR_CHECK ON)
  message(STATUS "The vptr check of UndefinedBehaviorSanitizer is on: libraries are linked as usual")
endif()

# cv_link_lazily(TARGET LIBRARY NAME [FILE]): LIBRARY is the imported target that gives the headers
# (and the link where the generator cannot work); FILE the shared library itself, by default
# LIBRARY's own file; NAME names the generated descriptor cv_lazy_NAME.
function(cv_link_lazily target library name)
  set(file $<TARGET_FILE:${library}>)
  if(ARGC GREATER 3)
    set(file ${ARGV3})
  endif()
  find_program(CV_NM nm)
  find_program(CV_READELF readelf)
  if(CARTOVERIS_LAZY_LIBRARIES AND NOT CV_VPTR_CHECK AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
     AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND CV_NM AND CV_READELF)
    set(stubs ${CMAKE_CURRENT_BINARY_DIR}/lazy_${name}_stubs.S)
    add_custom_command(
      OUTPUT ${stubs}
      COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/lazy-library-stubs ${file} ${name} ${stubs}
      DEPENDS ${PROJECT_SOURCE_DIR}/cmake/lazy-library-stubs ${file}
      COMMENT "Generating the lazy trampolines of ${library}"
      VERBATIM)
    target_sources(${target} PRIVATE ${stubs})
    target_include_directories(${target} SYSTEM PUBLIC $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PUBLIC $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
    set_property(GLOBAL APPEND PROPERTY CV_LAZY_LIBRARIES ${name})
    message(STATUS "${library} is loaded on first use")
  else()
    target_link_libraries(${target} PUBLIC ${library})
    message(STATUS "${library} is linked as usual")
  endif()
endfunction()
