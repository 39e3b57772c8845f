# The object manager with a foreign libcmpiCppImpl.so.1 (one that lacks most
# of the class library and gives a few of its functions other bodies) first on
# its library path: every plug-in still loads and answers.

DECOY_DIR=$E2E_BUILD/tests/foreign_class_library/decoy

# The first directory on the server's library path that holds a libcmpiCppImpl.so.1.
first_class_library_dir() {
  local path dir
  path=$(tr '\0' '\n' <"/proc/$(cimom_pid)/environ" | sed -n 's/^LD_LIBRARY_PATH=//p')
  local IFS=:
  for dir in $path; do
    [ -e "$dir/libcmpiCppImpl.so.1" ] && { echo "$dir"; return; }
  done
}

test_every_plugin_answers_with_a_foreign_class_library_first() {
  [ -e "$DECOY_DIR/libcmpiCppImpl.so.1" ] || fail "no decoy library in $DECOY_DIR (target decoy_class_library)"
  LD_LIBRARY_PATH=$DECOY_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} restart_cimom
  [ "$(first_class_library_dir)" = "$DECOY_DIR" ] ||
    fail "$CIMOM_TITLE does not find the decoy first"

  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"                                   # libtallowen
  expect_out_objects 2
  expect_ok wbem gi "$GRANTED:VLX_SambaExportedFileShareSetting.InstanceID=\"Samba:music\""  # libferngild
  expect_out_contains 'PathName="/srv/music"'
  expect_failure wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:nosuch\""      # a thrown status
  [[ $ERR == *"Samba share does not exist"* ]] || fail_with_output "expected the message of a missing share"
  expect_ok wbem cm "$GRANTED:$SERVICE" 'CreateExportedShare.goal=Samba:scratch",SharedElementPath=/srv/scratch'  # libquendor
  expect_out_contains 'CreateExportedShare: 0'
  expect_ok wbem ain "$GRANTED:$SERVICE"                                             # libvantrel
  expect_out_objects 3
  expect_ok wbem ei "$GRANTED:VLX_SambaElementSettingDataAssn"
  expect_out_objects 3
  expect_cim_error ACCESS_DENIED wbem ein "$REFUSED:VLX_SambaFileShare"
}
