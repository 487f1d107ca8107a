# Shared helpers for the module libraries.

# marevo_qml_module(<target> URI <uri> [SOURCES ...] [QML_FILES ...] [RESOURCES ...] [DEPENDENCIES ...])
# A static library with its QML module under qrc:/qt/qml/<uri as path>/, its folder on the include path
# (the generated type registrations include headers by bare name).
function(marevo_qml_module target)
  cmake_parse_arguments(M "" "URI" "SOURCES;QML_FILES;RESOURCES;DEPENDENCIES" ${ARGN})
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    SOURCES ${M_SOURCES}
    QML_FILES ${M_QML_FILES}
    RESOURCES ${M_RESOURCES}
    DEPENDENCIES QtQuick ${M_DEPENDENCIES}
  )
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# marevo_test(<name> SOURCES ... LIBS ...): a QtTest executable registered with CTest, run offscreen.
function(marevo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
