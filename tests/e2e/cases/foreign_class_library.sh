# sfcb with a foreign libcmpiCppImpl.so.1 (one that lacks most of the class
# library and gives a few of its functions other bodies) first on sfcbd's
# library path: every plug-in still loads and answers.

DECOY_DIR=$E2E_BUILD/tests/foreign_class_library/decoy

test_every_plugin_answers_with_a_foreign_class_library_first() {
  [ -e "$DECOY_DIR/libcmpiCppImpl.so.1" ] || fail "no decoy library in $DECOY_DIR (target decoy_class_library)"
  LD_LIBRARY_PATH=$DECOY_DIR:$LD_LIBRARY_PATH restart_sfcb
  tr '\0' '\n' <"/proc/$(cat /opt/sfcb/var/run/sfcbd.pid)/environ" | grep -qx "LD_LIBRARY_PATH=$DECOY_DIR:.*" ||
    fail "sfcbd does not find the decoy first"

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
