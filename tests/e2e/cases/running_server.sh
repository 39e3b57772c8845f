# Share changes as a real smbd serves them, to clients connected before the
# change and to new ones, and the Samba service started and stopped through
# Debian's init scripts (tests/real_smbd/real_smbd.sh runs the server).

# Without the machine's Samba (packages samba, smbclient) nothing here applies.
missing=$(real_smbd_missing)
[ -z "$missing" ] || skip_in "$E2E_CIMOM" "$missing"

SMB_USER=alice
SMB_PASSWORD=alice-pw

# The fixture with guests mapped, a writable guest share [pub] on /srv/pub
# and a read-only one [ro] on /srv/ro, both writable by anyone on disk.
lay_guest_shares() {
  mkdir -p /srv/pub /srv/ro && chmod 0777 /srv/pub /srv/ro
  { sed 's/^\[global\]$/[global]\n\tmap to guest = Bad User/' "$E2E_DIR/fixtures/smb.conf"
    printf '\n[pub]\n\tpath = /srv/pub\n\tread only = no\n\tguest ok = yes\n'
    printf '\n[ro]\n\tpath = /srv/ro\n\tread only = yes\n\tguest ok = yes\n'
  } | lay_smb_conf
}

start_with_guest_shares() {
  lay_guest_shares
  real_smbd_start || fail "smbd does not start"
}

wbem_method() {          # METHOD[.PARAMETERS] as the granted user
  wbem cm "$GRANTED:$SERVICE" "$1"
}

# expect_method_returns VALUE METHOD[.PARAMETERS]
expect_method_returns() {
  expect_ok wbem_method "$2"
  expect_out_contains "${2%%.*}: $1"
}

# expect_writes SESSION DIR: a mkdir in the session works, and DIR is there.
expect_session_writes() {
  local answer
  answer=$(smb_session_run "$1" "mkdir $(basename "$2")") || fail "session $1 ended"
  [ -z "$answer" ] && [ -d "$2" ] || fail "session $1 could not write $2: $answer"
}

# expect_session_denied SESSION COMMAND: smbd refuses the command.
expect_session_denied() {
  local answer
  answer=$(smb_session_run "$1" "$2") || fail "session $1 ended"
  smb_denied "$answer" || fail "session $1 was not refused \"$2\": $answer"
}

# expect_started true|false: the service's Started property, within 10 s
# (the init scripts do not wait for smbd to go).
expect_started() {
  local tries=0
  while :; do
    run wbem gi "$GRANTED:$SERVICE"
    [ "$STATUS" = 0 ] || fail_with_output "the service instance cannot be read"
    [[ $OUT != *"Started=${1^^}"* ]] || return 0
    [ $tries -lt 20 ] || fail_with_output "Started is not $1"
    sleep 0.5
    tries=$((tries + 1))
  done
}

test_a_connected_guest_loses_write_access_when_the_share_becomes_read_only() {
  start_with_guest_shares
  smb_session_open guest pub || fail "the guest cannot connect"
  expect_session_writes guest /srv/pub/before
  expect_method_returns 0 'ModifyExportedShare.goal=Samba:pub";ReadOnly=true'
  expect_session_denied guest 'mkdir after'
  [ ! -e /srv/pub/after ] || fail "the connected guest wrote into the read-only share"
  smb_denied "$(smb_run pub "" "" 'mkdir fresh')" || fail "a new connection was not refused"
  [ ! -e /srv/pub/fresh ] || fail "a new connection wrote into the read-only share"
}

test_a_connected_user_loses_the_share_when_it_is_released() {
  start_with_guest_shares
  real_smbd_add_user "$SMB_USER" "$SMB_PASSWORD" || fail "no Samba user"
  smb_session_open user pub "$SMB_USER" "$SMB_PASSWORD" || fail "the user cannot connect"
  expect_session_writes user /srv/pub/before
  expect_method_returns 0 'ReleaseExportedShare.TheShare=VLX_SambaFileShare.InstanceID="Samba:pub"'
  expect_session_denied user 'mkdir after'
  [ ! -e /srv/pub/after ] || fail "the connected user wrote into the released share"
  local answer
  answer=$(smb_run pub "$SMB_USER" "$SMB_PASSWORD" 'ls')
  [[ $answer == *NT_STATUS_BAD_NETWORK_NAME* ]] || fail "a new connection reached the released share: $answer"
}

test_a_connected_guest_keeps_working_after_a_comment_change() {
  start_with_guest_shares
  smb_session_open guest pub || fail "the guest cannot connect"
  expect_session_writes guest /srv/pub/before
  expect_method_returns 0 'ModifyExportedShare.goal=Samba:pub";Comment=Shared with guests'
  expect_session_writes guest /srv/pub/after
  expect_ok smb_session_run guest ls
  expect_out_contains before after
}

test_a_new_share_is_reachable_right_after_create() {
  start_with_guest_shares
  real_smbd_add_user "$SMB_USER" "$SMB_PASSWORD" || fail "no Samba user"
  mkdir -p /srv/fresh && chmod 0777 /srv/fresh
  smb_denied "$(smb_run fresh "$SMB_USER" "$SMB_PASSWORD" ls)" || fail "the share exists before it is created"
  expect_method_returns 0 'CreateExportedShare.goal=Samba:fresh";ReadOnly=false,SharedElementPath=/srv/fresh'
  run smb_run fresh "$SMB_USER" "$SMB_PASSWORD" 'mkdir made'
  ! smb_denied "$OUT" && [ -d /srv/fresh/made ] || fail_with_output "the new share does not take a new file"
}

test_a_new_connection_writes_once_the_share_is_writable() {
  start_with_guest_shares
  smb_denied "$(smb_run ro "" "" 'mkdir before')" || fail "the read-only share took a new directory"
  expect_method_returns 0 'ModifyExportedShare.goal=Samba:ro";ReadOnly=false'
  run smb_run ro "" "" 'mkdir after'
  ! smb_denied "$OUT" && [ -d /srv/ro/after ] || fail_with_output "a new connection cannot write"
}

test_a_change_the_server_fails_to_apply_returns_32768() {
  start_with_guest_shares
  smb_session_open guest pub || fail "the guest cannot connect"
  printf '#!/bin/sh\nexit 1\n' | lay_file /usr/bin/smbcontrol 0755
  expect_method_returns 32768 'ModifyExportedShare.goal=Samba:pub";ReadOnly=true'
  grep -qx $'\tread only = Yes' "$SMB_CONF" || fail "smb.conf lost the change: $(smb_conf)"
}

test_started_start_and_stop_follow_the_real_daemon_through_the_init_scripts() {
  lay_guest_shares
  real_smbd_prepare || fail "Samba cannot be installed"
  [ ! -e /etc/init.d/smb ] && [ -x /etc/init.d/smbd ] || fail "the host is not laid out as Debian's"
  expect_started false
  expect_method_returns 0 StartService
  expect_started true
  local smbd
  smbd=$(cat /run/samba/smbd.pid)
  [ "/proc/$smbd/exe" -ef /usr/sbin/smbd ] || fail "the pid file names no smbd"
  run smb_run pub "" "" 'mkdir started'
  ! smb_denied "$OUT" && [ -d /srv/pub/started ] || fail_with_output "the started smbd does not serve the share"
  expect_method_returns 2 StartService
  expect_method_returns 0 StopService
  expect_started false
  ! real_smbd_alive "$smbd" || fail "smbd $smbd still runs"
  expect_method_returns 2 StopService
}
