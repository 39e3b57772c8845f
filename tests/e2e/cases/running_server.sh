# Share changes as a real smbd serves them, to clients connected before the
# change and to new ones (tests/real_smbd/real_smbd.sh runs the server).

# The fixture with guests mapped and a writable guest share [pub] on /srv/pub.
lay_guest_share() {
  mkdir -p /srv/pub && chmod 0777 /srv/pub
  { cat "$E2E_DIR/fixtures/smb.conf"
    printf '\n[pub]\n\tpath = /srv/pub\n\tread only = no\n\tguest ok = yes\n'
  } | sed 's/^\[global\]$/[global]\n\tmap to guest = Bad User/' | lay_smb_conf
}

wbem_method() {          # METHOD[.PARAMETERS] as the granted user
  wbem cm "$GRANTED:$SERVICE" "$1"
}

# expect_denied OUTPUT: smbclient's answer is a refusal.
expect_denied() {
  smb_denied "$1" || fail "expected a refusal from smbd, got: $1"
}

test_a_guest_writes_until_the_share_is_read_only() {
  lay_guest_share
  real_smbd_start || fail "smbd does not start"
  smb_session_open guest pub || fail "the guest cannot connect"
  [ -z "$(smb_session_run guest 'mkdir before')" ] && [ -d /srv/pub/before ] || fail "the guest cannot write"
  expect_ok wbem_method 'ModifyExportedShare.goal=Samba:pub";ReadOnly=true'
  expect_out_contains 'ModifyExportedShare: 0'
  expect_denied "$(smb_run pub "" "" 'mkdir fresh')"
  [ ! -e /srv/pub/fresh ] || fail "a new connection wrote into the read-only share"
}
