# The pattern database: a small compiler built first, run on the pattern sources, and
# its generated C++ tables added to the engine library.
add_executable(pattern_compiler ${CMAKE_SOURCE_DIR}/movegen/patterns/compiler.cpp)
target_include_directories(pattern_compiler PRIVATE ${CMAKE_SOURCE_DIR})

set(PATTERN_SOURCES
  ${CMAKE_SOURCE_DIR}/movegen/patterns/shapes.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/links.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/attack.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/groups.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/edge.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/tesuji.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/shape.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/replies.txt
  ${CMAKE_SOURCE_DIR}/movegen/patterns/connections.txt)
set(PATTERN_DATA ${CMAKE_BINARY_DIR}/generated/movegen/pattern_data.cpp)

add_custom_command(
  OUTPUT ${PATTERN_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/movegen
  COMMAND pattern_compiler ${PATTERN_DATA} ${PATTERN_SOURCES}
  DEPENDS pattern_compiler ${PATTERN_SOURCES}
  COMMENT "Compiling the pattern database"
  VERBATIM)
target_sources(velm PRIVATE ${PATTERN_DATA})
