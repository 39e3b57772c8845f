# The methods of the service through the object manager: CreateExportedShare,
# ModifyExportedShare and ReleaseExportedShare change smb.conf after a backup
# copy of the old file; StartService and StopService run the init scripts.

FIXTURE=$E2E_DIR/fixtures/smb.conf

# wbem_method USER_URL METHOD[.PARAMETERS]: calls a method of the service.
wbem_method() {
  wbem cm "$1:$SERVICE" "$2"
}

# The backup copy holds the file as it was before the change.
expect_backup_of_fixture() {
  cmp -s "$FIXTURE" "$SMB_CONF_BACKUP" || fail "the backup copy is not the old smb.conf:
$(diff "$FIXTURE" "$SMB_CONF_BACKUP")"
}

expect_smb_conf() {      # FILE: smb.conf is exactly FILE
  local diffs
  diffs=$(diff "$1" "$SMB_CONF") || fail "smb.conf differs from what was expected:
$diffs"
}

test_create_adds_the_share() {
  expect_ok wbem_method "$GRANTED" 'CreateExportedShare.goal=Samba:scratch";Comment=Scratch space,SharedElementPath=/srv/scratch'
  expect_out_contains 'CreateExportedShare: 0'
  expect_smb_conf <(cat "$FIXTURE"; printf '\n[scratch]\n\tpath = /srv/scratch\n\tcomment = Scratch space\n')
  expect_backup_of_fixture
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:scratch\""
  expect_out_contains 'PathName="/srv/scratch"' 'Comment="Scratch space"'
}

test_modify_changes_the_share() {
  expect_ok wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:projects";Comment=Old projects'
  expect_out_contains 'ModifyExportedShare: 0'
  expect_backup_of_fixture
  expect_ok wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:projects";ReadOnly=true;InheritACLs=false,SharedElementPath=/srv/scratch'
  expect_out_contains 'ModifyExportedShare: 0'
  expect_ok wbem gi "$GRANTED:VLX_SambaExportedFileShareSetting.InstanceID=\"Samba:projects\""
  expect_out_contains 'Comment="Old projects"' 'ReadOnly=TRUE' 'InheritACLs=FALSE' 'PathName="/srv/scratch"'
  # Nothing but the projects share changed.
  diff <(sed '/^\[projects\]/,/^$/d' "$FIXTURE") <(sed '/^\[projects\]/,/^$/d' "$SMB_CONF") >/dev/null ||
    fail "a change of projects touched other lines of smb.conf"
}

test_release_removes_the_share() {
  expect_ok wbem_method "$GRANTED" 'ReleaseExportedShare.TheShare=VLX_SambaFileShare.InstanceID="Samba:music"'
  expect_out_contains 'ReleaseExportedShare: 0'
  expect_smb_conf <(sed '/^\[music\]/,$d' "$FIXTURE")
  expect_backup_of_fixture
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  [ "$(out_paths)" = 'root/cimv2:VLX_SambaFileShare.InstanceID="Samba:projects"' ] ||
    fail_with_output "expected the projects share alone"
}

# A refused change answers with its CIM status and leaves smb.conf, and every
# other file in /etc/samba, exactly as they were.
test_refused_changes_touch_nothing() {
  local status parameters
  snapshot_host
  while IFS='|' read -r status parameters; do
    expect_cim_error "$status" wbem_method "$GRANTED" "$parameters"
    expect_host_unchanged
  done <<'TABLE'
INVALID_PARAMETER|CreateExportedShare.goal=Samba:nowhere",SharedElementPath=/srv/nowhere
ALREADY_EXISTS|CreateExportedShare.goal=Samba:music",SharedElementPath=/srv/music
TABLE
}

test_start_and_stop_run_the_init_scripts() {
  expect_ok wbem_method "$GRANTED" StartService
  expect_out_contains 'StartService: 0'
  [ "$(commands | grep -E '^(smb|nmb) ')" = $'smb start\nnmb start' ] || fail "start ran: $(commands)"

  clear_commands
  smbd_running "$BASHPID"
  expect_ok wbem_method "$GRANTED" StopService
  expect_out_contains 'StopService: 0'
  [ "$(commands | grep -E '^(smb|nmb) ')" = $'smb stop\nnmb stop' ] || fail "stop ran: $(commands)"
}

# Starting a running service or stopping a stopped one runs nothing and answers 2.
test_start_and_stop_in_the_state_asked_for() {
  smbd_running "$BASHPID"
  expect_ok wbem_method "$GRANTED" StartService
  expect_out_contains 'StartService: 2'
  smbd_running no
  expect_ok wbem_method "$GRANTED" StopService
  expect_out_contains 'StopService: 2'
  [ -z "$(commands | grep -E '^(smb|nmb) ')" ] || fail "init scripts ran: $(commands)"
}

test_a_failing_init_script_is_reported() {
  answer smb start 1 ""
  answer nmb start 1 ""
  expect_ok wbem_method "$GRANTED" StartService
  expect_out_contains 'StartService: '
  expect_out_lacks 'StartService: 0'
}
