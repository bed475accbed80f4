# The TARVO module: engine/, assets/, host/, settings/, controls/ and the compiled
# resources of resources/tarvo.rc. Module code sees only the platform's Win16 API.
file(GLOB_RECURSE MODULE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/engine/*.cpp
  ${CMAKE_SOURCE_DIR}/assets/*.cpp
  ${CMAKE_SOURCE_DIR}/host/*.cpp
  ${CMAKE_SOURCE_DIR}/settings/*.cpp
  ${CMAKE_SOURCE_DIR}/controls/*.cpp)

# resources/tarvo.rc -> C++ data, compiled by our resource compiler. tarvo-rc
# writes a dependency file naming every file the script reads (headers, the
# icon, the frames), so editing any of them rebuilds the table.
set(TARVO_RC ${CMAKE_SOURCE_DIR}/resources/tarvo.rc)
set(TARVO_RC_OUT ${CMAKE_BINARY_DIR}/generated/tarvo_resources.cpp)
set(TARVO_RC_SOURCES)
if(TARGET tarvo-rc)
  set(TARVO_RC_SOURCES ${TARVO_RC_OUT})
  add_custom_command(
  OUTPUT ${TARVO_RC_OUT}
  COMMAND tarvo-rc ${TARVO_RC} -o ${TARVO_RC_OUT} --symbol tarvoResources
          --depfile ${TARVO_RC_OUT}.d
  DEPENDS tarvo-rc ${TARVO_RC}
  DEPFILE ${TARVO_RC_OUT}.d
  COMMENT "Compiling resources/tarvo.rc"
  VERBATIM)
endif()

# host/tarvo.def -> the module definition (name, description, attributes and the
# seven exports) that the programs hand to the platform as tarvoModule, carrying
# the resource table above.
set(TARVO_DEF ${CMAKE_SOURCE_DIR}/host/tarvo.def)
set(TARVO_DEF_OUT ${CMAKE_BINARY_DIR}/generated/tarvo_module_definition.cpp)
if(TARGET tarvo-rc)
  list(APPEND TARVO_RC_SOURCES ${TARVO_DEF_OUT})
  add_custom_command(
  OUTPUT ${TARVO_DEF_OUT}
  COMMAND tarvo-rc --def ${TARVO_DEF} -o ${TARVO_DEF_OUT} --symbol tarvoModule
          --resources tarvoResources --exports-header host/exports.h
  DEPENDS tarvo-rc ${TARVO_DEF}
  COMMENT "Compiling host/tarvo.def"
  VERBATIM)
endif()

# An empty unit keeps the library valid while the tree is being built up.
file(WRITE ${CMAKE_BINARY_DIR}/generated/module_anchor.cpp "// anchor\n")
add_library(tarvo_module STATIC ${MODULE_SOURCES} ${TARVO_RC_SOURCES}
  ${CMAKE_BINARY_DIR}/generated/module_anchor.cpp)
target_include_directories(tarvo_module PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tarvo_module PUBLIC tarvo_platform)
tarvo_warnings(tarvo_module)
