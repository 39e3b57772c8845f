# Installs the schema component into a scratch prefix and checks that the
# class declarations and both registrations land under share/.
file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component schema
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(name VLX_SambaProviders.mof VLX_SambaProviders.reg VLX_SambaProviders_Registration.mof)
  if(NOT EXISTS ${PREFIX}/share/samba_cim_providers/${name})
    message(FATAL_ERROR "${name} not installed under ${PREFIX}/share/samba_cim_providers")
  endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(LENGTH installed count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "the schema component installs more than its three files: ${installed}")
endif()
file(REMOVE_RECURSE ${PREFIX})
