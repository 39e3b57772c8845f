# sfcb without authentication hands the providers a principal string without
# any characters (its logs print it as "(null)"). The providers refuse it
# whatever the privilege policy says: no line can name it, neither "" (the
# empty principal of other object managers) nor the text "(null)".

# sfcb's configuration with basic authentication, less the lines that turn it on.
without_authentication() {
  grep -v -e '^doBasicAuth' -e '^basicAuth' "$SFCB_AUTH_CFG" >"$E2E_SCRATCH/sfcb-no-auth.cfg"
  restart_sfcb "$E2E_SCRATCH/sfcb-no-auth.cfg"
}

test_the_unauthenticated_principal_is_refused_whatever_the_policy_says() {
  without_authentication
  local policy
  for policy in '' '(null)' '""' '(null) ""'; do
    printf '%s 0x10\n' "$GRANTED_USER" >"$POLICY_FILE"
    local principal
    for principal in $policy; do set_privilege "$principal" 0x10; done
    snapshot_host
    expect_cim_error ACCESS_DENIED wbem ein "$ANONYMOUS:VLX_SambaFileShare"
    expect_cim_error ACCESS_DENIED wbem ei "$ANONYMOUS:VLX_SambaFileExportService"
    expect_cim_error ACCESS_DENIED wbem cm "$ANONYMOUS:$SERVICE" \
      'CreateExportedShare.goal=Samba:scratch",SharedElementPath=/srv/scratch'
    expect_host_unchanged
  done
  [ -z "$(commands)" ] || fail "commands ran: $(commands)"
}

# The same broker with authentication, for contrast: the user's name arrives.
test_with_authentication_the_user_name_is_the_principal() {
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  expect_out_objects 2
  set_privilege "$GRANTED_USER" 0
  set_privilege '(null)' 0x10
  expect_cim_error ACCESS_DENIED wbem ein "$GRANTED:VLX_SambaFileShare"
}
