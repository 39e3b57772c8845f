# Each provider module stopped and started again answers as before: OpenPegasus
# stops a module that has been idle for some minutes (its agent process ends
# after the providers' cleanup) and starts it again at the next request;
# `cimprovider -d` and `-e` do the same at once.

skip_in sfcb "sfcb has no command that stops one provider; every restart_cimom stops them all"

SHARE_MUSIC='VLX_SambaFileShare.InstanceID="Samba:music"'

# The module's status as cimprovider lists it (OK, Stopped, ...).
module_status() {        # MODULE
  cimprovider -l -s | awk -v module="$1" '$1 == module { print $2 }'
}

test_every_module_answers_after_a_stop_and_a_start() {
  local library module
  for library in tallowen ferngild quendor vantrel; do
    module=VLX_Samba_$library
    # Loaded first, so that the stop has a running agent to end.
    expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
    expect_ok wbem ei "$GRANTED:VLX_SambaExportedFileShareSetting"
    expect_ok wbem ei "$GRANTED:VLX_SambaFileExportService"
    expect_ok wbem ain "$GRANTED:$SERVICE"
    expect_ok cimprovider -d -m "$module"
    [ "$(module_status "$module")" = Stopped ] || fail "$module is not stopped: $(cimprovider -l -s)"
    expect_ok cimprovider -e -m "$module"

    expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
    expect_out_objects 2
    expect_ok wbem gi "$GRANTED:VLX_SambaExportedFileShareSetting.InstanceID=\"Samba:music\""
    expect_out_contains 'PathName="/srv/music"'
    expect_ok wbem cm "$GRANTED:$SERVICE" StartService
    expect_out_contains 'StartService: 0'
    expect_ok wbem ain "$GRANTED:$SHARE_MUSIC"
    expect_out_objects 2
    expect_cim_error ACCESS_DENIED wbem ein "$REFUSED:VLX_SambaFileShare"
  done
}
