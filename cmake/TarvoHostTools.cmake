# The tools that a cross build runs on the build machine (tarvo-rc, the
# resource compiler; tarvo-fontgen, the glyph table), built from this same tree
# with the build machine's compiler in a build of their own, before anything
# that needs them. Sets TARVO_RC, TARVO_FONTGEN and their *_DEPENDS for the
# rules that run them.
include(ExternalProject)
set(tarvo_host_dir ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(tarvo_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${tarvo_host_dir}
  CMAKE_ARGS -DTARVO_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${tarvo_host_dir} --target tarvo-rc tarvo-fontgen
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${tarvo_host_dir}/tools/rc/tarvo-rc ${tarvo_host_dir}/tools/fontgen/tarvo-fontgen)
set(TARVO_RC ${tarvo_host_dir}/tools/rc/tarvo-rc)
set(TARVO_RC_DEPENDS tarvo_host_tools ${TARVO_RC})
set(TARVO_FONTGEN ${tarvo_host_dir}/tools/fontgen/tarvo-fontgen)
set(TARVO_FONTGEN_DEPENDS tarvo_host_tools ${TARVO_FONTGEN})
