# Shares as Samba reads smb.conf, through the object manager: the global section in any
# letter case is never a share; sections whose names differ only in letter
# case are one share to every change; a goal token sets one value, whatever
# its text holds; a path is checked on Modify as on Create.

FIXTURE=$E2E_DIR/fixtures/smb.conf

wbem_method() {          # USER_URL METHOD[.PARAMETERS]: calls a method of the service
  wbem cm "$1:$SERVICE" "$2"
}

release_parameters() {   # INSTANCEID: ReleaseExportedShare of a share path with it
  printf 'ReleaseExportedShare.TheShare=VLX_SambaFileShare.InstanceID="%s"' "$1"
}

expect_smb_conf() {      # FILE: smb.conf is exactly FILE
  local diffs
  diffs=$(diff "$1" "$SMB_CONF") || fail "smb.conf differs from what was expected:
$diffs"
}

# Each line: the CIM status, then the method and its parameters. Every
# request is refused and leaves smb.conf and its backup as they were.
expect_refused_untouched() {
  local status parameters
  snapshot_host
  while IFS='|' read -r status parameters; do
    expect_cim_error "$status" wbem_method "$GRANTED" "$parameters"
    expect_host_unchanged
  done
}

test_the_global_section_is_no_share() {
  # A backup from an earlier change must survive the refusals too.
  printf 'an earlier backup\n' | lay_file "$SMB_CONF_BACKUP"
  { cat "$FIXTURE"; printf '\n[GLOBAL]\n\tserver string = files\n'; } | lay_smb_conf
  expect_refused_untouched <<TABLE
INVALID_PARAMETER|$(release_parameters Samba:global)
INVALID_PARAMETER|$(release_parameters Samba:GLOBAL)
INVALID_PARAMETER|ModifyExportedShare.goal=Samba:global";Comment=x,SharedElementPath=/srv/scratch
INVALID_PARAMETER|ModifyExportedShare.goal=Samba:Global";ReadOnly=yes
INVALID_PARAMETER|CreateExportedShare.goal=Samba:global",SharedElementPath=/srv/scratch
TABLE
  [ "$(smb_conf_backup)" = 'an earlier backup' ] || fail "the backup changed"

  local class
  for class in VLX_SambaFileShare VLX_SambaExportedFileShareSetting; do
    expect_ok wbem ein "$GRANTED:$class"
    [ "$(out_paths)" = "root/cimv2:$class.InstanceID=\"Samba:music\"
root/cimv2:$class.InstanceID=\"Samba:projects\"" ] || fail "$class lists more than the two shares: $OUT"
    expect_failure wbem gi "$GRANTED:$class.InstanceID=\"Samba:GLOBAL\""
  done
}

# [Data] and [data] are one share to Samba: a change reaches both sections.
test_mixed_case_sections_are_one_share() {
  lay_smb_conf <<'CONF'
[global]
	workgroup = SALES

[Data]
	path = /srv/projects
	read only = yes

[music]
	path = /srv/music

[data]
	read only = no
CONF
  expect_refused_untouched <<'TABLE'
ALREADY_EXISTS|CreateExportedShare.goal=Samba:DATA",SharedElementPath=/srv/scratch
TABLE

  expect_ok wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:data";ReadOnly=yes;Comment=team'
  expect_out_contains 'ModifyExportedShare: 0'
  # A line that already says yes stays; the comment goes after the share's
  # last line, which Samba reads last.
  expect_smb_conf <(printf '%s\n' '[global]' $'\tworkgroup = SALES' '' '[Data]' $'\tpath = /srv/projects' \
    $'\tread only = yes' '' '[music]' $'\tpath = /srv/music' '' '[data]' $'\tread only = Yes' $'\tcomment = team')

  expect_ok wbem_method "$GRANTED" "$(release_parameters Samba:data)"
  expect_out_contains 'ReleaseExportedShare: 0'
  expect_smb_conf <(printf '%s\n' '[global]' $'\tworkgroup = SALES' '' '[music]' $'\tpath = /srv/music' '')
}

# A token sets the one value whose key comes first in it: a comment that
# names another share, or holds another key, is a comment.
test_a_comment_never_chooses_the_share() {
  expect_ok wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:projects";Comment=moved from Samba:music" ReadOnly=yes'
  expect_out_contains 'ModifyExportedShare: 0'
  expect_smb_conf <(sed 's/^\tcomment = Project files$/\tcomment = moved from Samba:music" ReadOnly=yes/' "$FIXTURE")
}

test_modify_checks_its_path() {
  ln -s /srv/music /srv/link
  expect_refused_untouched <<'TABLE'
INVALID_PARAMETER|ModifyExportedShare.goal=Samba:projects";Comment=x,SharedElementPath=/srv/nowhere
INVALID_PARAMETER|ModifyExportedShare.goal=Samba:projects";Comment=x,SharedElementPath=/srv/link
INVALID_PARAMETER|ModifyExportedShare.goal=Samba:projects",SharedElementPath=/srv/link/.
INVALID_PARAMETER|ModifyExportedShare.goal=Samba:projects",SharedElementPath=srv/scratch
INVALID_PARAMETER|CreateExportedShare.goal=Samba:new",SharedElementPath=/srv/link/
TABLE
}

test_a_file_without_headers_holds_no_share() {
  printf '\tpath = /srv/projects\n' | lay_smb_conf
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  expect_out_objects 0
}
