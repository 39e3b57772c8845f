# The principal an object manager passes without authentication: sfcb hands
# the providers a string without any characters (its logs print it as
# "(null)"), which no line of the privilege policy can name, neither "" nor
# the text "(null)"; OpenPegasus hands them the empty string, which the line
# `"" 0x10` names and grants.

# manager|the policy's lines beyond the granted user|what an anonymous client gets
unauthenticated_table() {
  cat <<'TABLE'
sfcb||refused
sfcb|(null)|refused
sfcb|""|refused
sfcb|(null) ""|refused
pegasus||refused
pegasus|(null)|refused
pegasus|""|served
TABLE
}

test_the_unauthenticated_principal_gets_what_the_policy_grants_it() {
  restart_cimom no-auth
  local cimom policy outcome principal
  while IFS='|' read -r cimom policy outcome; do
    [ "$cimom" = "$E2E_CIMOM" ] || continue
    printf '%s 0x10\n' "$GRANTED_USER" >"$POLICY_FILE"
    for principal in $policy; do set_privilege "$principal" 0x10; done
    if [ "$outcome" = served ]; then
      expect_ok wbem ein "$ANONYMOUS:VLX_SambaFileShare"
      expect_out_objects 2
      expect_ok wbem ei "$ANONYMOUS:VLX_SambaFileExportService"
      expect_out_contains 'Name="sambaservice"'
    else
      # Refused: nothing returned, nothing changed and no command run.
      snapshot_host
      expect_cim_error ACCESS_DENIED wbem ein "$ANONYMOUS:VLX_SambaFileShare"
      expect_cim_error ACCESS_DENIED wbem ei "$ANONYMOUS:VLX_SambaFileExportService"
      expect_cim_error ACCESS_DENIED wbem cm "$ANONYMOUS:$SERVICE" \
        'CreateExportedShare.goal=Samba:scratch",SharedElementPath=/srv/scratch'
      expect_host_unchanged
    fi
  done < <(unauthenticated_table)
}

# The same manager with authentication, for contrast: the user's name arrives,
# and neither "(null)" nor "" stands for it.
test_with_authentication_the_user_name_is_the_principal() {
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  expect_out_objects 2
  set_privilege "$GRANTED_USER" 0
  set_privilege '(null)' 0x10
  set_privilege '""' 0x10
  expect_cim_error ACCESS_DENIED wbem ein "$GRANTED:VLX_SambaFileShare"
}

# OpenPegasus's own clients (cimcli without -l) reach it through its local
# socket, as the system user that runs them (root here): with authentication
# that user's name is the principal, without it the empty string.
# authentication|the policy's line beyond the granted user|what cimcli gets
local_client_table() {
  cat <<'TABLE'
auth|root|served
auth||refused
auth|""|refused
no-auth|""|served
no-auth|root|refused
TABLE
}

test_openpegasus_local_clients_are_their_system_user() {
  skip_in sfcb "sfcb here takes no local connections (enableUds: false)"
  local mode principal outcome running=auth
  while IFS='|' read -r mode principal outcome; do
    [ "$mode" = "$running" ] || { restart_cimom "$mode"; running=$mode; }
    printf '%s 0x10\n' "$GRANTED_USER" >"$POLICY_FILE"
    [ -z "$principal" ] || set_privilege "$principal" 0x10
    run cimcli ni -n "$CLASS_NS" VLX_SambaFileShare
    if [ "$outcome" = served ]; then
      [ "$STATUS" = 0 ] || fail_with_output "$mode, policy line '$principal': expected the shares"
      expect_out_contains 'VLX_SambaFileShare.InstanceID="Samba:music"'
    else
      [ "$STATUS" = 2 ] && [[ "$OUT$ERR" == *CIM_ERR_ACCESS_DENIED* ]] ||
        fail_with_output "$mode, policy line '$principal': expected CIM_ERR_ACCESS_DENIED"
    fi
  done < <(local_client_table)
}
