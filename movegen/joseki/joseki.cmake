# The joseki book: its assembler (a build tool and, for the tests, a library) and the
# tree it assembles from book.txt into the engine library.
add_library(joseki_asm_core STATIC ${CMAKE_CURRENT_LIST_DIR}/assembler.cpp)
target_include_directories(joseki_asm_core PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(joseki_asm ${CMAKE_CURRENT_LIST_DIR}/joseki_asm.cpp)
target_link_libraries(joseki_asm PRIVATE joseki_asm_core)

set(JOSEKI_BOOK ${CMAKE_CURRENT_LIST_DIR}/book.txt)
set(JOSEKI_TREE ${CMAKE_BINARY_DIR}/generated/movegen/joseki_data.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/movegen)
add_custom_command(OUTPUT ${JOSEKI_TREE}
                   COMMAND joseki_asm ${JOSEKI_BOOK} ${JOSEKI_TREE}
                   DEPENDS joseki_asm ${JOSEKI_BOOK}
                   COMMENT "Assembling the joseki book"
                   VERBATIM)
target_sources(velm PRIVATE ${JOSEKI_TREE})

# The move generator's tests use the assembler too; their target is made later, in
# tests/, so the link is added once the whole project has been read.
function(joseki_link_tests)
  if(TARGET test_movegen)
    target_link_libraries(test_movegen PRIVATE joseki_asm_core)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL joseki_link_tests)
