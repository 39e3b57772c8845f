# Installs into prefix, adding to what is there.
function(install_into prefix)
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
file(REMOVE_RECURSE ${PREFIX})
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
file(GLOB_RECURSE development ${PREFIX}/include/* ${PREFIX}/*/libcmpiCppImpl.so)
if(development)
  message(FATAL_ERROR "development files are installed without being asked for: ${development}")
endif()
expect_file(${PREFIX}/share/samba_cim_providers/cim-registration)

# The development files only when asked for: the CMPI headers under
# include/cmpi/, never straight in include/, the class library headers under
# include/cmpi++/, and the link-time name of the class library (added to
# the default install, which has the library itself).
install_into(${PREFIX} --component development)
foreach(header cmpidt.h cmpift.h cmpimacs.h cmpios.h)
  expect_file(${PREFIX}/include/cmpi/${header})
endforeach()
foreach(header Cmpi.h CmpiBaseMI.h CmpiInstanceMI.h CmpiProviderBase.h CmpiStatus.h)
  expect_file(${PREFIX}/include/cmpi++/${header})
endforeach()
file(GLOB loose ${PREFIX}/include/*.h)
if(loose)
  message(FATAL_ERROR "headers straight in include/: ${loose}")
endif()
file(READ_SYMLINK ${PREFIX}/${PROVIDER_DIR}/libcmpiCppImpl.so target)
if(NOT target STREQUAL "libcmpiCppImpl.so.1")
  message(FATAL_ERROR "libcmpiCppImpl.so links to '${target}', not libcmpiCppImpl.so.1")
endif()

# A provider of someone else's builds against the installed development files
# alone, as the development package describes: -I<prefix>/include/cmpi and
# -I<prefix>/include, linked with -lcmpiCppImpl from the provider directory.
file(WRITE ${PREFIX}/consumer.cpp [[
#include <cmpi++/Cmpi.h>
#include <cmpimacs.h>
int main() {
  CmpiStatus status(CMPI_RC_ERR_FAILED, "installed headers");
  return status.rc() == CMPI_RC_ERR_FAILED ? 0 : 1;
}
]])
execute_process(
  COMMAND ${CXX} ${CXX_FLAGS} -std=c++17 -I${PREFIX}/include/cmpi -I${PREFIX}/include
          ${PREFIX}/consumer.cpp -L${PREFIX}/${PROVIDER_DIR} -lcmpiCppImpl
          -Wl,-rpath,${PREFIX}/${PROVIDER_DIR} -o ${PREFIX}/consumer
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a provider does not build against the installed development files:\n${errors}")
endif()
execute_process(COMMAND ${PREFIX}/consumer RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the program built against the installed development files failed: ${status}")
endif()

# The account stand-in only when its component is asked for.
file(REMOVE_RECURSE ${PREFIX})
install_into(${PREFIX} --component account-stand-in)
expect_file(${PREFIX}/lib64/libzeb_misc.so)
file(REMOVE_RECURSE ${PREFIX})
