# smb.conf as Samba reads it, through sfcb: the values the classes show and
# every change reported as made are what Samba's own testparm reads from the
# file (synonyms, the global section's defaults, Samba's built-in defaults,
# [globals]); what Samba would not serve as asked is refused untouched.

wbem_method() {          # USER_URL METHOD[.PARAMETERS]: calls a method of the service
  wbem cm "$1:$SERVICE" "$2"
}

samba_value() {          # SHARE PARAMETER: the value testparm reads for it
  testparm -s --section-name="$1" --parameter-name="$2" "$SMB_CONF" 2>/dev/null
}

have_testparm() { command -v testparm >/dev/null; }

# A share spelled the way administrators write them: a synonym that Samba
# reads last, defaults from the global section, and nothing at all.
lay_mixed_conf() {
  lay_smb_conf <<'CONF'
[Globals]
	workgroup = sales
	inherit acls = yes

[projects]
	directory = /srv/projects
	read only = no
	writable = yes

[music]
	path = /srv/music
CONF
}

test_values_are_those_samba_uses() {
  lay_mixed_conf
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:projects\""
  expect_out_contains 'PathName="/srv/projects"' 'ReadOnly=FALSE' 'InheritACLs=TRUE'
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:music\""
  expect_out_contains 'ReadOnly=TRUE' 'InheritACLs=TRUE' 'Comment=""'
  expect_ok wbem gi "$GRANTED:$SERVICE"
  expect_out_contains 'WorkgroupName="SALES"'
  if have_testparm; then
    [ "$(samba_value projects 'read only')" = No ] || fail "testparm reads projects as read-only"
    [ "$(samba_value music 'inherit acls')" = Yes ] || fail "testparm reads no inherited ACLs for music"
  fi
}

test_read_only_takes_effect_in_samba() {
  lay_mixed_conf
  expect_ok wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:projects";ReadOnly=true'
  expect_out_contains 'ModifyExportedShare: 0'
  grep -q $'^\twritable = No$' "$SMB_CONF" || fail "the synonym Samba reads last was left alone: $(smb_conf)"
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:projects\""
  expect_out_contains 'ReadOnly=TRUE'
  if have_testparm; then
    [ "$(samba_value projects 'read only')" = Yes ] || fail "Samba still serves projects writable"
  fi
}

test_create_writes_what_it_is_asked() {
  lay_mixed_conf
  expect_ok wbem_method "$GRANTED" \
    'CreateExportedShare.goal=Samba:scratch";ReadOnly=false;InheritACLs=no,SharedElementPath=/srv/scratch'
  expect_out_contains 'CreateExportedShare: 0'
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:scratch\""
  expect_out_contains 'ReadOnly=FALSE' 'InheritACLs=FALSE'
  if have_testparm; then
    [ "$(samba_value scratch 'read only')" = No ] || fail "Samba serves the new share read-only"
  fi
}

test_globals_is_the_global_section() {
  lay_mixed_conf
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  expect_out_lacks 'Samba:Globals'
  snapshot_host
  expect_cim_error INVALID_PARAMETER wbem_method "$GRANTED" \
    'ReleaseExportedShare.TheShare=VLX_SambaFileShare.InstanceID="Samba:Globals"'
  expect_host_unchanged
}

test_a_change_samba_would_not_serve_is_refused() {
  lay_smb_conf <<'CONF'
[base]
	path = /srv/projects
	comment = shared
[copy of base]
	copy = base
CONF
  snapshot_host
  expect_cim_error FAILED wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:base";Comment=changed'
  expect_host_unchanged
}
