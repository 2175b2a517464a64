# grumbold's arcade benchmark (run by hand): processor time and tick
# lateness of the three real-time games while no key is pressed.
add_executable(grumbold_arcade_bench ${CMAKE_CURRENT_LIST_DIR}/grumbold_arcade.cpp)
target_link_libraries(grumbold_arcade_bench PRIVATE host platform project_warnings)
target_include_directories(grumbold_arcade_bench PRIVATE ${PROJECT_SOURCE_DIR})
