# Where the share methods write, through the object manager: a symbolic link at smb.conf
# is followed and stays, a bind-mounted smb.conf is written in place, files
# of the administrator in /etc/samba are left alone, and a symbolic link at
# the backup's name is replaced, never followed.

FIXTURE=$E2E_DIR/fixtures/smb.conf
CREATE='CreateExportedShare.goal=Samba:scratch";Comment=Scratch space,SharedElementPath=/srv/scratch'
MODIFY='ModifyExportedShare.goal=Samba:projects";Comment=Old projects'
RELEASE='ReleaseExportedShare.TheShare=VLX_SambaFileShare.InstanceID="Samba:music"'

wbem_method() {   # USER_URL METHOD[.PARAMETERS]
  wbem cm "$1:$SERVICE" "$2"
}

# create, modify, release in turn; after each, FILE holds what the method left.
change_three_times() {   # FILE
  local file=$1 expected
  expect_ok wbem_method "$GRANTED" "$CREATE"
  expect_out_contains 'CreateExportedShare: 0'
  expected=$(cat "$FIXTURE"; printf '\n[scratch]\n\tpath = /srv/scratch\n\tcomment = Scratch space\n')
  [ "$(cat "$file")" = "$expected" ] || fail "create left $file as:
$(cat "$file")"
  cmp -s "$FIXTURE" "$SMB_CONF_BACKUP" || fail "the backup is not the file before the create"

  cp "$file" "$E2E_SCRATCH/before-modify"
  expect_ok wbem_method "$GRANTED" "$MODIFY"
  expect_out_contains 'ModifyExportedShare: 0'
  grep -q $'^\tcomment = Old projects$' "$file" || fail "modify did not reach $file"
  cmp -s "$E2E_SCRATCH/before-modify" "$SMB_CONF_BACKUP" || fail "the backup is not the file before the modify"

  cp "$file" "$E2E_SCRATCH/before-release"
  expect_ok wbem_method "$GRANTED" "$RELEASE"
  expect_out_contains 'ReleaseExportedShare: 0'
  ! grep -q '^\[music\]' "$file" || fail "release did not reach $file"
  cmp -s "$E2E_SCRATCH/before-release" "$SMB_CONF_BACKUP" || fail "the backup is not the file before the release"
}

expect_no_temporary_files() {   # DIRECTORY...
  local dir left
  for dir in "$@"; do
    left=$(find "$dir" -maxdepth 1 -name '.smb.conf.trevix-new-*')
    [ -z "$left" ] || fail "temporary files left: $left"
  done
}

test_a_linked_smb_conf_changes_the_file_it_leads_to() {
  mkdir -p /srv/config/releases
  cp "$FIXTURE" /srv/config/releases/smb.conf
  ln -s releases/smb.conf /srv/config/current
  rm "$SMB_CONF"
  ln -s /srv/config/current "$SMB_CONF"

  change_three_times /srv/config/releases/smb.conf
  [ "$(readlink "$SMB_CONF")" = /srv/config/current ] || fail "the link at smb.conf was replaced"
  [ "$(readlink /srv/config/current)" = releases/smb.conf ] || fail "the second link was replaced"
  expect_no_temporary_files /etc/samba /srv/config/releases
}

test_a_bind_mounted_smb_conf_is_written_in_place() {
  mkdir -p /srv/volume
  cp "$FIXTURE" /srv/volume/smb.conf
  mount --bind /srv/volume/smb.conf "$SMB_CONF"

  change_three_times /srv/volume/smb.conf
  mountpoint -q "$SMB_CONF" || fail "smb.conf is no longer the mounted file"
  cmp -s /srv/volume/smb.conf "$SMB_CONF" || fail "smb.conf and the mounted file differ"
  expect_no_temporary_files /etc/samba
}

test_files_of_the_administrator_stay() {
  local name
  for name in .smb.conf.backup .smb.conf.orig01 .smb.conf.Ab12Cd; do
    echo "kept by the administrator" >"/etc/samba/$name"
  done
  expect_ok wbem_method "$GRANTED" "$CREATE"
  expect_out_contains 'CreateExportedShare: 0'
  for name in .smb.conf.backup .smb.conf.orig01 .smb.conf.Ab12Cd; do
    [ "$(cat "/etc/samba/$name")" = "kept by the administrator" ] || fail "/etc/samba/$name was touched"
  done
}

test_a_link_at_the_backup_name_is_replaced_not_followed() {
  echo "not to be overwritten" >/srv/victim
  ln -s /srv/victim "$SMB_CONF_BACKUP"
  clear_commands
  expect_ok wbem_method "$GRANTED" "$CREATE"
  expect_out_contains 'CreateExportedShare: 0'
  [ "$(cat /srv/victim)" = "not to be overwritten" ] || fail "the backup followed the link"
  [ -f "$SMB_CONF_BACKUP" ] && [ ! -L "$SMB_CONF_BACKUP" ] || fail "the backup is not a file of its own"
  cmp -s "$FIXTURE" "$SMB_CONF_BACKUP" || fail "the backup is not the old smb.conf"
  [ -z "$(commands)" ] || fail "a change started processes: $(commands)"
}
