# The project README's examples, run as written with the granted user's
# credentials in place of root:PASSWORD.

# Runs a marked block of the README; its output lands in OUT.
run_readme_block() {      # NAME
  local commands
  commands=$(readme_block "$1") || fail "the README has no block marked <!-- e2e: $1 -->"
  commands=${commands//root:PASSWORD/$GRANTED_USER:$GRANTED_PASSWORD}
  # The examples name sfcb's port; OpenPegasus answers on its own.
  commands=${commands//localhost:5988/localhost:$CIMOM_PORT}
  wbemcli() { wbem "$@"; }
  expect_ok eval "$commands"
  unset -f wbemcli
}

test_the_first_query_lists_the_shares_and_the_service() {
  run_readme_block "first query"
  expect_out_contains 'VLX_SambaFileShare.InstanceID="Samba:projects"' 'VLX_SambaFileShare.InstanceID="Samba:music"' \
    'WorkgroupName="SALES"'
}

test_the_access_settings_example_creates_a_share_with_them() {
  mkdir -p /srv/team
  run_readme_block "access settings"
  expect_out_contains 'CreateExportedShare: 0' 'ValidUsers="alice","@Domain Users"' 'WriteList="alice"' \
    'GuestOK=FALSE' 'HostsAllow="10.0.0.0/8","EXCEPT","10.0.0.9"' 'MaxConnections=10'
  grep -qx $'\tvalid users = alice "@Domain Users"' "$SMB_CONF" || fail "no valid users line: $(cat "$SMB_CONF")"
}

test_the_method_examples_create_change_and_release_a_share() {
  mkdir -p /srv/docs
  run_readme_block "calling the methods"
  expect_out_contains 'CreateExportedShare: 0' 'ModifyExportedShare: 0' 'ReleaseExportedShare: 0' 'StartService: 0'
  ! grep -q '^\[docs\]' "$SMB_CONF" || fail "the docs share is still in smb.conf"
  grep -q '^\[docs\]' "$SMB_CONF_BACKUP" || fail "the backup copy does not hold the share the release removed"
  grep -qx 'smb start' <<<"$(commands)" || fail "StartService did not start smb: $(commands)"
}
