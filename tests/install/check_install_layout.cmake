function(install_into prefix)
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARGN} failed: ${status}")
  endif()
endfunction()

function(expect_file path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endfunction()

# The default install: the providers and the class library (for other
# providers) side by side in the provider directory, the schema under share/,
# no account stand-in. The providers carry the class library inside: they
# need no libcmpiCppImpl and search no directory of their own.
install_into(${PREFIX})
foreach(name tallowen ferngild quendor vantrel)
  expect_file(${PREFIX}/${PROVIDER_DIR}/lib${name}.so.1)
  execute_process(COMMAND readelf -d ${PREFIX}/${PROVIDER_DIR}/lib${name}.so.1 OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "SONAME\\)[^\n]*\\[lib${name}\\.so\\.1\\]")
    message(FATAL_ERROR "lib${name}.so.1 lacks its SONAME:\n${dynamic}")
  endif()
  if(dynamic MATCHES "libcmpiCppImpl" OR dynamic MATCHES "R(UN)?PATH\\)")
    message(FATAL_ERROR "lib${name}.so.1 needs libcmpiCppImpl or searches a path of its own:\n${dynamic}")
  endif()
endforeach()
expect_file(${PREFIX}/${PROVIDER_DIR}/libcmpiCppImpl.so.1)
foreach(name VLX_SambaProviders.mof VLX_SambaProviders.reg VLX_SambaProviders_Registration.mof)
  expect_file(${PREFIX}/share/samba_cim_providers/${name})
endforeach()
file(GLOB_RECURSE standIn ${PREFIX}/*libzeb_misc*)
if(standIn)
  message(FATAL_ERROR "the account stand-in is installed without being asked for: ${standIn}")
endif()

# The account stand-in only when its component is asked for.
install_into(${PREFIX} --component account-stand-in)
expect_file(${PREFIX}/lib64/libzeb_misc.so)
file(REMOVE_RECURSE ${PREFIX})
