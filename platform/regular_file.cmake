# platform_regular_file: reading a regular file whole with a size limit, in
# plain POSIX (or Win32 on Windows). The platform and the asset tools (which
# never link the platform) share it; a cross build's tools on the build machine
# too. The including build gives it its compiler warnings.
set(platform_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(platform_regular_file STATIC
  $<IF:$<BOOL:${WIN32}>,${platform_dir}/kernel/regular_file_win32.cpp,${platform_dir}/kernel/regular_file.cpp>)
target_include_directories(platform_regular_file PUBLIC ${platform_dir}/include PRIVATE ${platform_dir})
