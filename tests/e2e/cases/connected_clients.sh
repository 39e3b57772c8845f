# Who is connected, through the object managers, from recorded `smbstatus
# --json` outputs (tests/session/fixtures, Samba 4.17.12) that the simulated
# host's smbstatus answers: the three classes, their associations walked both
# ways, the gate, no server, malformed output, and the two methods that cut
# clients off (with smbcontrol scripted).

RECORDED="$E2E_DIR/../session/fixtures"
JUERGEN='VLX_SambaSession.InstanceID="Samba:session:2396478273:14928716095661448740"'
JUERGENS_CONNECTION='VLX_SambaShareConnection.InstanceID="Samba:connection:1635509590:14928716095661448740"'
JUERGENS_OPEN='VLX_SambaOpenFile.InstanceID="Samba:open:3:14928716095661448740"'
ALICE='VLX_SambaSession.InstanceID="Samba:session:2153027399:9390595936246448915"'
ALICES_CONNECTION='VLX_SambaShareConnection.InstanceID="Samba:connection:1823902985:9390595936246448915"'
ALICES_OPEN='VLX_SambaOpenFile.InstanceID="Samba:open:3:9390595936246448915"'

# The recorded server: its shares in smb.conf, smbd running, smbstatus
# answering the fixture (its process ids replaced by "FROM=TO" arguments).
serve_recorded() {       # FIXTURE [FROM=TO...]
  local json
  json=$(cat "$RECORDED/$1")
  shift
  local pair
  for pair in "$@"; do json=${json//\"${pair%%=*}\"/\"${pair#*=}\"}; done
  lay_smb_conf <<'CONF'
[global]
	workgroup = TESTGRP
[pub]
	path = /srv/pub
[Team Files ü]
	path = /srv/team
CONF
  smbd_running $BASHPID
  answer smbstatus "--json" 0 "$json"
}

# The paths in $OUT of our classes, sorted, one a line, without the namespace.
our_paths() {
  out_paths | grep "^$CLASS_NS:VLX_" | sed "s|^$CLASS_NS:||" | LC_ALL=C sort || true
}

expect_our_paths() {     # WHAT PATH...
  local what=$1 expected
  shift
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$(our_paths)" = "$expected" ] || fail_with_output "$what: expected
$(printf '%s\n' "$expected" | sed 's/^/      wanted: /')"
}

test_each_class_lists_what_smbstatus_lists() {
  serve_recorded several_clients.json
  local class count
  for class in VLX_SambaSession:5 VLX_SambaShareConnection:5 VLX_SambaOpenFile:4; do
    count=${class#*:}
    class=${class%:*}
    expect_ok wbem ein "$GRANTED:$class"
    expect_out_objects "$count"
    expect_ok wbem ei "$GRANTED:$class"
    expect_out_objects "$count"
  done
  expect_ok wbem -nl gi "$GRANTED:$JUERGEN"
  expect_out_contains '-SessionId="2396478273"' '-ClientUserName="jürgen"' \
    '-ClientGroupName="staff ü"' '-ClientAddress="127.0.0.1"' '-Dialect="SMB3_11"' \
    '-Encryption="AES-128-GCM"' '-EncryptionDegree="partial"' '-SigningDegree="full"' \
    '-ServerProcessId=28463'
  expect_ok wbem -nl gi "$GRANTED:$JUERGENS_CONNECTION"
  expect_out_contains '-ShareName="Team Files ü"' '-ConnectedAt=20261213070544.241205+000'
  expect_ok wbem -nl gi "$GRANTED:$ALICES_OPEN"
  expect_out_contains '-Path="/tmp/w29rec/run/share/b.txt"' '-ShareName="pub"' \
    '-ShareRelativePath="b.txt"' '-ClientUserName="alice"' '-Oplock="EXCLUSIVE, BATCH"' \
    '-ShareMode="READ, WRITE, DELETE"' '-OpenedAt=20261213070544.605059+000'
}

test_a_superclass_lists_each_object_once() {
  serve_recorded several_clients.json
  expect_ok wbem ein "$GRANTED:CIM_NetworkPipe"
  [ "$(our_paths | grep -c '^VLX_SambaSession\.')" = 5 ] || fail_with_output "sessions of CIM_NetworkPipe"
  [ "$(our_paths | grep -c '^VLX_SambaShareConnection\.')" = 5 ] || fail_with_output "connections of CIM_NetworkPipe"
  [ "$(our_paths | grep -c '^VLX_SambaOpenFile\.')" = 0 ] || fail_with_output "open files are no pipes"
}

# source|wbemcli filters|the objects reached, separated by ";"
walks_table() {
  cat <<TABLE
VLX_SambaFileShare.InstanceID="Samba:pub"|-ac VLX_SambaShareConnectionAssn|$ALICES_CONNECTION;VLX_SambaShareConnection.InstanceID="Samba:connection:576353822:3408147911535525072";VLX_SambaShareConnection.InstanceID="Samba:connection:2006885021:366094009266781618";VLX_SambaShareConnection.InstanceID="Samba:connection:3979055596:10839473751550554819"
$JUERGENS_CONNECTION||VLX_SambaFileShare.InstanceID="Samba:Team Files ü";$JUERGEN
$JUERGENS_CONNECTION|-arr Antecedent|VLX_SambaFileShare.InstanceID="Samba:Team Files ü"
$JUERGEN||$JUERGENS_CONNECTION;$JUERGENS_OPEN
$ALICE|-ac CIM_Dependency|$ALICES_OPEN
$ALICE|-arc VLX_SambaShareConnection|$ALICES_CONNECTION
$ALICES_OPEN||$ALICE
TABLE
}

test_associations_walk_both_ways() {
  serve_recorded several_clients.json
  local source filters reached reached_paths
  while IFS='|' read -r source filters reached; do
    # shellcheck disable=SC2086
    expect_ok wbem ain $filters "$GRANTED:$source"
    IFS=';' read -ra reached_paths <<<"$reached"
    expect_our_paths "ain $filters $source" "${reached_paths[@]}"
    # shellcheck disable=SC2086
    expect_ok wbem ai $filters "$GRANTED:$source"
    expect_out_objects "${#reached_paths[@]}"
  done < <(walks_table)
  expect_ok wbem rin "$GRANTED:$JUERGEN"
  expect_out_objects 2
  expect_out_contains VLX_SambaSessionConnectionAssn VLX_SambaSessionOpenFileAssn
  expect_ok wbem ri -arc VLX_SambaShareConnectionAssn "$GRANTED:$JUERGENS_CONNECTION"
  expect_out_objects 1
}

test_nobody_is_connected_when_smbd_does_not_run() {
  serve_recorded several_clients.json
  smbd_running no
  local class
  for class in VLX_SambaSession VLX_SambaShareConnection VLX_SambaOpenFile VLX_SambaSessionOpenFileAssn; do
    expect_ok wbem ein "$GRANTED:$class"
    expect_out_equals ""
  done
  expect_ok wbem ain -ac VLX_SambaShareConnectionAssn "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:pub\""
  expect_out_equals ""
}

test_output_that_does_not_parse_is_a_clear_error() {
  serve_recorded truncated.json
  expect_cim_error FAILED wbem ein "$GRANTED:VLX_SambaSession"
  case $ERR in
    *"smbstatus --json printed what is not JSON"*) ;;
    *) fail_with_output "the error does not say what went wrong" ;;
  esac
}

test_an_unprivileged_user_sees_and_closes_nothing() {
  serve_recorded several_clients.json
  expect_cim_error ACCESS_DENIED wbem ein "$REFUSED:VLX_SambaSession"
  expect_cim_error ACCESS_DENIED wbem ain "$REFUSED:$JUERGEN"
  expect_cim_error ACCESS_DENIED wbem cm "$REFUSED:$JUERGEN" ForceClose
  expect_cim_error ACCESS_DENIED wbem cm "$REFUSED:$SERVICE" \
    'DisconnectShareClients.TheShare=VLX_SambaFileShare.InstanceID="Samba:pub"'
  case $(commands) in
    *smbcontrol*) fail "smbcontrol ran for an unprivileged user" ;;
  esac
}

test_force_close_ends_the_clients_process() {
  sleep 1 &
  local client=$!
  serve_recorded several_clients.json "28468=$client"
  answer smbcontrol "-- $client shutdown" 0 ""
  expect_ok wbem cm "$GRANTED:$ALICE" ForceClose
  expect_out_contains "ForceClose: 0"
  case $(commands) in
    *"smbcontrol -- $client shutdown"*) ;;
    *) fail "smbcontrol did not run: $(commands)" ;;
  esac
  expect_cim_error NOT_FOUND wbem cm "$GRANTED:${ALICE/9390595936246448915/1}" ForceClose
}

test_disconnect_share_clients_closes_that_share() {
  serve_recorded several_clients.json
  answer smbcontrol "-- smbd close-share pub" 0 ""
  expect_ok wbem cm "$GRANTED:$SERVICE" \
    'DisconnectShareClients.TheShare=VLX_SambaFileShare.InstanceID="Samba:pub"'
  expect_out_contains "DisconnectShareClients: 0"
  [ "$(commands | grep -c smbcontrol)" = 1 ] || fail "smbcontrol runs: $(commands)"
  expect_cim_error NOT_FOUND wbem cm "$GRANTED:$SERVICE" \
    'DisconnectShareClients.TheShare=VLX_SambaFileShare.InstanceID="Samba:nosuch"'
}
