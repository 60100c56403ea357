# The individual user's read-only board of everybody.
add_library(myboard_board_lib STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ReadOnlyBoard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SummaryViews.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SummaryWindow.cpp
)
target_include_directories(myboard_board_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(myboard_board_lib PUBLIC tarnbeck_widgets)
