include(GoogleTest)

# plix_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [PLATFORM <platform>])
# GUI tests get a main() that creates the QApplication (offscreen by default);
# the others use GoogleTest's own main. PLATFORM is the QT_QPA_PLATFORM the
# tests run on ("offscreen:configfile=<screens.json>" for other screens).
function(plix_add_test)
  cmake_parse_arguments(ARG "GUI" "NAME;PLATFORM" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} plix_test_support GTest::gmock)
  if(ARG_GUI)
    target_link_libraries(${ARG_NAME} PRIVATE plix_test_main_qt Qt6::Test)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${ARG_NAME}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${ARG_PLATFORM}" TIMEOUT 60
    DISCOVERY_TIMEOUT 30)
endfunction()
