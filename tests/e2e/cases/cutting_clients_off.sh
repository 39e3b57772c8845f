# Who is connected to a real smbd (tests/real_smbd/real_smbd.sh runs it), and
# cutting clients off: a session, its connection and the file it holds open
# show with their values; ForceClose ends that client's connection and no
# other; DisconnectShareClients ends every connection to one share and no other.

# Guests mapped, and two writable guest shares, [pub] (with notes.txt) and [other].
lay_two_shares() {
  local share
  for share in pub other; do
    mkdir -p "/srv/$share" && chmod 0777 "/srv/$share"
  done
  echo notes >/srv/pub/notes.txt && chmod 0666 /srv/pub/notes.txt
  { cat "$E2E_DIR/fixtures/smb.conf"
    for share in pub other; do
      printf '\n[%s]\n\tpath = /srv/%s\n\tread only = no\n\tguest ok = yes\n' "$share" "$share"
    done
  } | sed 's/^\[global\]$/[global]\n\tmap to guest = Bad User/' | lay_smb_conf
  real_smbd_start || fail "smbd does not start"
  real_smbd_add_user alice alice-pw || fail "no user alice"
}

open_session() {         # NAME SHARE [USER PASSWORD]
  smb_session_open "$@" || fail "smbclient cannot connect to $2"
}

# The paths (without the namespace) of the instances of CLASS whose
# properties, as `wbemcli -nl gi` prints them, include LINE.
paths_with() {           # CLASS LINE
  local path
  expect_ok wbem ein "$GRANTED:$1"
  while read -r path; do
    expect_ok wbem -nl gi "$GRANTED:${path#"$CLASS_NS":}"
    case $OUT in *"$2"*) echo "${path#"$CLASS_NS":}" ;; esac
  done < <(out_paths)
}

# One path with LINE, or the test fails.
the_path_with() {        # CLASS LINE
  local paths
  paths=$(paths_with "$@")
  [ -n "$paths" ] && [ "$(wc -l <<<"$paths")" = 1 ] || fail "not one $1 with $2: ${paths:-none}"
  echo "$paths"
}

# True when the session's next command finds its connection or its share gone.
cut_off() {              # SESSION
  local answer tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    answer=$(smb_session_run "$1" ls) || return 0  # smbclient ended
    case $answer in *NT_STATUS_CONNECTION_DISCONNECTED* | *NT_STATUS_NETWORK_NAME_DELETED*) return 0 ;; esac
    sleep 0.2
  done
  return 1
}

still_works() {          # SESSION
  local answer
  answer=$(smb_session_run "$1" ls) && [[ $answer != *NT_STATUS_* ]]
}

test_a_session_its_connection_and_its_open_file_show() {
  lay_two_shares
  open_session alice pub alice alice-pw
  smb_session_run alice 'open notes.txt' >/dev/null || fail "smbclient cannot open notes.txt"

  local session connection open
  session=$(the_path_with VLX_SambaSession '-ClientUserName="alice"') || exit 1
  expect_ok wbem -nl gi "$GRANTED:$session"
  expect_out_contains '-ClientAddress="127.0.0.1"' '-Dialect="SMB3_11"' '-EncryptionDegree="none"'
  local pid
  pid=$(sed -n 's/^-ServerProcessId=//p' <<<"$OUT")
  [ "$(readlink "/proc/$pid/exe")" = /usr/sbin/smbd ] || fail "ServerProcessId $pid is no smbd"
  local id=${session#*InstanceID=\"Samba:session:}
  id=${id%%:*}
  expect_out_contains "-SessionId=\"$id\""

  connection=$(the_path_with VLX_SambaShareConnection '-ShareName="pub"') || exit 1
  expect_ok wbem -nl gi "$GRANTED:$connection"
  expect_out_contains "-SessionId=\"$id\"" '-ConnectedAt=20'

  open=$(the_path_with VLX_SambaOpenFile '-ShareRelativePath="notes.txt"') || exit 1
  expect_ok wbem -nl gi "$GRANTED:$open"
  expect_out_contains '-Path="/srv/pub/notes.txt"' '-ShareName="pub"' '-ClientUserName="alice"' \
    '-AccessGranted="READ_DATA, WRITE_DATA' '-OpenedAt=20'

  expect_ok wbem ain "$GRANTED:$session"
  [ "$(out_paths)" = "$(printf '%s\n' "$CLASS_NS:$connection" "$CLASS_NS:$open" | LC_ALL=C sort)" ] ||
    fail_with_output "the session's connection and open file"
  expect_ok wbem ain -ac VLX_SambaShareConnectionAssn "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:pub\""
  [ "$(out_paths)" = "$CLASS_NS:$connection" ] || fail_with_output "the share's connection"
  expect_ok wbem ain "$GRANTED:$open"
  [ "$(out_paths)" = "$CLASS_NS:$session" ] || fail_with_output "the open file's session"
}

test_force_close_ends_that_client_and_no_other() {
  lay_two_shares
  open_session alice pub alice alice-pw
  open_session guest other
  local session
  session=$(the_path_with VLX_SambaSession '-ClientUserName="alice"') || exit 1
  expect_ok wbem cm "$GRANTED:$session" ForceClose
  expect_out_contains 'ForceClose: 0'
  cut_off alice || fail "alice is still connected"
  still_works guest || fail "the guest lost its connection"
  expect_ok wbem ein "$GRANTED:VLX_SambaSession"
  expect_out_objects 1
  expect_cim_error NOT_FOUND wbem cm "$GRANTED:$session" ForceClose
}

test_disconnect_share_clients_ends_that_shares_connections_only() {
  lay_two_shares
  open_session alice pub alice alice-pw
  open_session guest pub
  open_session elsewhere other
  expect_ok wbem cm "$GRANTED:$SERVICE" \
    'DisconnectShareClients.TheShare=VLX_SambaFileShare.InstanceID="Samba:pub"'
  expect_out_contains 'DisconnectShareClients: 0'
  cut_off alice || fail "alice is still connected to pub"
  cut_off guest || fail "the guest is still connected to pub"
  still_works elsewhere || fail "the client of another share lost its connection"
  expect_ok wbem ein "$GRANTED:VLX_SambaShareConnection"
  expect_out_objects 1
  # The clients' sessions stay.
  expect_ok wbem ein "$GRANTED:VLX_SambaSession"
  expect_out_objects 3
}
