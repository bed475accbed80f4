# tarvo_regular_file: reading a regular file whole with a size limit, in plain
# POSIX (or Win32 on Windows). The platform and the asset tools (which never
# link the platform) share it; a cross build's tools on the build machine too.
set(tarvo_platform_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(tarvo_regular_file STATIC
  $<IF:$<BOOL:${WIN32}>,${tarvo_platform_dir}/kernel/regular_file_win32.cpp,${tarvo_platform_dir}/kernel/regular_file.cpp>)
target_include_directories(tarvo_regular_file PUBLIC ${tarvo_platform_dir}/include PRIVATE ${tarvo_platform_dir})
tarvo_warnings(tarvo_regular_file)
