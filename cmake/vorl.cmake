# Helpers shared by every program and test target.

# vorl_add_program(<name> SOURCES <file>... [LINK <target>...] [INSTALL]): one executable, built
# with the project's options and linked with the targets given and the shared library; INSTALL
# puts it in the installed bin folder, beside VORL.TBL.
function(vorl_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "INSTALL" "" "SOURCES;LINK")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK} vorl::shared vorl_options)
  if(arg_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
