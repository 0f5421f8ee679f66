# Helpers shared by every program and test target.

# vorl_add_program(<name> SOURCES <file>... [LINK <target>...] [INSTALL]): one executable, built
# with the project's options and linked with the targets given and the shared library; INSTALL
# puts it in the installed bin folder, beside VORL.TBL, and among the programs that the target
# vorl_programs builds.
function(vorl_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "INSTALL" "" "SOURCES;LINK")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK} vorl::shared vorl_options)
  if(arg_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_dependencies(vorl_programs ${name})
  endif()
endfunction()

# vorl_add_program_library(<name>): the program folder's sources less main.cpp, so unit tests can link them.
function(vorl_add_program_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC vorl::shared vorl_options)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# vorl_install_examples(<folder> <destination>): the part programs, their GET files and the
# drawings of the folder, none of what running them writes beside them (listings, record files,
# G-code, pictures), nor a part program made from a drawing of the same name.
function(vorl_install_examples folder destination)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.src ${folder}/*.inc ${folder}/*.dxf)
  set(examples)
  foreach(file ${sources})
    get_filename_component(stem ${file} NAME_WE)
    get_filename_component(extension ${file} LAST_EXT)
    if(extension STREQUAL ".src" AND EXISTS ${folder}/${stem}.dxf)
      continue()
    endif()
    list(APPEND examples ${file})
  endforeach()
  install(FILES ${examples} DESTINATION ${destination})
endfunction()

# vorl_add_package_target(<target> <release folder>): the target that configures a Release build
# (-O2) of the programs alone in the folder, builds them with every core (VORL_PACKAGE_JOBS) and makes
# the Debian package of it in the build folder.
function(vorl_add_package_target target release)
  include(ProcessorCount)
  ProcessorCount(cores)
  if(cores EQUAL 0)
    set(cores 2)
  endif()
  set(VORL_PACKAGE_JOBS ${cores} CACHE STRING "Parallel jobs of the package's release build")
  # -O2, the optimisation the tests run at: GCC 12's -O3 warns falsely inside std::string, which
  # -Werror (under CI) would make an error.
  set(release_flags "-O2 -DNDEBUG")
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${release} -DCMAKE_BUILD_TYPE=Release
            -DVORL_TESTS=OFF -DVORL_FUZZ=OFF -DVORL_SANITIZE=OFF "-DCMAKE_CXX_FLAGS_RELEASE=${release_flags}"
    COMMAND ${CMAKE_COMMAND} --build ${release} --target vorl_programs --parallel ${VORL_PACKAGE_JOBS}
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${release}/CPackConfig.cmake -B ${CMAKE_BINARY_DIR}
    COMMENT "The Debian package of a Release build of the programs in ${release}"
    USES_TERMINAL VERBATIM)
endfunction()
