# A user whom the privilege policy does not grant 0x10 is refused every
# operation of every class: CIM_ERR_ACCESS_DENIED, nothing returned, nothing
# changed, no command run. Wrong credentials never reach the providers.

SHARE_MUSIC='VLX_SambaFileShare.InstanceID="Samba:music"'
SETTING_MUSIC='VLX_SambaExportedFileShareSetting.InstanceID="Samba:music"'
PAIR_MUSIC="VLX_SambaElementSettingDataAssn.ManagedElement=$SHARE_MUSIC,SettingData=$SETTING_MUSIC"

# operation|object path|method and parameters (cm only)
every_request() {
  local class
  for class in VLX_SambaFileShare VLX_SambaExportedFileShareSetting VLX_SambaFileExportService \
               VLX_SambaElementSettingDataAssn VLX_SambaServiceAffectsElementAssn; do
    printf 'ein|%s|\nei|%s|\n' "$class" "$class"
  done
  local object operation
  for object in "$SHARE_MUSIC" "$SETTING_MUSIC" "$SERVICE"; do
    printf 'gi|%s|\n' "$object"
    for operation in ai ain ri rin; do printf '%s|%s|\n' "$operation" "$object"; done
  done
  printf 'gi|%s|\n' "$PAIR_MUSIC"
  cat <<TABLE
cm|$SERVICE|CreateExportedShare.goal=Samba:scratch",SharedElementPath=/srv/scratch
cm|$SERVICE|ModifyExportedShare.goal=Samba:music";Comment=Taken over
cm|$SERVICE|ReleaseExportedShare.TheShare=$SHARE_MUSIC
cm|$SERVICE|StartService
cm|$SERVICE|StopService
TABLE
}

# Each request: the reason it must fail for the user, given as an expect_ helper.
refuse_every_request() {  # URL EXPECTATION...
  local url=$1
  shift
  local operation object method
  snapshot_host
  while IFS='|' read -r operation object method; do
    "$@" wbem "$operation" "$url:$object" ${method:+"$method"}
    [ -z "$OUT" ] || fail_with_output "a refused request returned something"
    expect_host_unchanged
  done < <(every_request)
}

test_the_refused_user_gets_nothing() {
  refuse_every_request "$REFUSED" expect_cim_error ACCESS_DENIED
  [ -z "$(commands)" ] || fail "commands ran: $(commands)"
}

# With the daemon running, StopService of the refused user leaves it running.
test_the_refused_user_stops_nothing() {
  smbd_running "$BASHPID"
  snapshot_host
  expect_cim_error ACCESS_DENIED wbem cm "$REFUSED:$SERVICE" StopService
  expect_host_unchanged
}

test_a_principal_not_in_the_policy_gets_nothing() {
  printf '%s 0x10\n' "$GRANTED_USER" >"$POLICY_FILE"
  expect_cim_error ACCESS_DENIED wbem ein "$REFUSED:VLX_SambaFileShare"
  set_privilege "$REFUSED_USER" 0x10
  expect_ok wbem ein "$REFUSED:VLX_SambaFileShare"
  expect_out_objects 2
}

test_wrong_credentials_are_turned_away_by_the_object_manager() {
  local url
  for url in "$ANONYMOUS" "$(cimom_url "$GRANTED_USER:wrong")" "$(cimom_url "nobody:$GRANTED_PASSWORD")"; do
    refuse_every_request "$url" expect_failure
  done
  [ -z "$(commands)" ] || fail "commands ran: $(commands)"
}
