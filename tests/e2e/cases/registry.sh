# Shares and global values that Samba keeps in its registry, filled with
# the real net conf of samba-common-bin: what the classes show and every
# change reported as made are what testparm reads; a change of a registry
# share lands in the registry, and smb.conf stays as it was.

wbem_method() {          # USER_URL METHOD[.PARAMETERS]: calls a method of the service
  wbem cm "$1:$SERVICE" "$2"
}

samba_value() {          # SHARE PARAMETER: the value testparm reads for it
  testparm -s --section-name="$1" --parameter-name="$2" "$SMB_CONF" 2>/dev/null
}

net_conf() {             # ARGS...: net conf, as an administrator runs it
  /usr/bin/net conf "$@" >/dev/null 2>&1 || fail "net conf $* failed"
}

# smb.conf with include = registry after its workgroup, and a registry of
# two shares: one of its own, and projects (in the file too).
lay_mixed_registry() {
  lay_smb_conf <<'CONF'
[global]
	workgroup = SALES
	include = registry

[projects]
	path = /srv/projects
	comment = Project files
	inherit acls = yes

[music]
	path = /srv/music
CONF
  mkdir -p /srv/regdocs
  net_conf addshare regdocs /srv/regdocs writeable=y guest_ok=N "Registry documents"
  net_conf setparm global workgroup regwg
  net_conf setparm projects comment "Projects, from the registry"
}

test_registry_shares_are_listed_as_testparm_reads_them() {
  lay_mixed_registry
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  expect_out_objects 3
  expect_out_contains 'Samba:projects' 'Samba:music' 'Samba:regdocs'
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:regdocs\""
  expect_out_contains 'PathName="/srv/regdocs"' 'Comment="Registry documents"' 'ReadOnly=FALSE'
  [ "$(samba_value regdocs path)" = /srv/regdocs ] || fail "testparm does not read regdocs"
  # A name in both: the registry's values win, the file's others stay.
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:projects\""
  expect_out_contains 'Comment="Projects, from the registry"' 'PathName="/srv/projects"' 'InheritACLs=TRUE'
  [ "$(samba_value projects comment)" = "Projects, from the registry" ] || fail "testparm reads another comment"
  # The registry's global values come in where smb.conf includes them.
  expect_ok wbem gi "$GRANTED:$SERVICE"
  expect_out_contains 'WorkgroupName="REGWG"'
}

test_a_registry_share_changes_in_the_registry() {
  lay_mixed_registry
  local before
  before=$(smb_conf)
  expect_ok wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:regdocs";ReadOnly=true;Comment=Read only now'
  expect_out_contains 'ModifyExportedShare: 0'
  [ "$(samba_value regdocs 'read only')" = Yes ] || fail "Samba still serves regdocs writable"
  [ "$(samba_value regdocs comment)" = "Read only now" ] || fail "Samba does not read the new comment"
  [ "$(smb_conf)" = "$before" ] || fail "smb.conf changed: $(smb_conf)"
  expect_ok wbem_method "$GRANTED" 'ReleaseExportedShare.TheShare=VLX_SambaFileShare.InstanceID="Samba:regdocs"'
  expect_out_contains 'ReleaseExportedShare: 0'
  grep -q '^\[regdocs\]' <<<"$(/usr/bin/net conf list)" && fail "regdocs is still in the registry"
  [ "$(smb_conf)" = "$before" ] || fail "smb.conf changed: $(smb_conf)"
}

test_a_name_in_either_source_already_exists() {
  lay_mixed_registry
  local name listing before
  before=$(smb_conf)
  listing=$(/usr/bin/net conf list)
  for name in REGDOCS projects; do
    expect_cim_error ALREADY_EXISTS wbem_method "$GRANTED" "CreateExportedShare.goal=Samba:$name\",SharedElementPath=/srv/scratch"
  done
  [ "$(smb_conf)" = "$before" ] || fail "smb.conf changed: $(smb_conf)"
  [ "$(/usr/bin/net conf list)" = "$listing" ] || fail "the registry changed"
}

# With config backend = registry, Samba reads nothing else: the file's
# shares are not listed, and a new share goes to the registry.
test_a_registry_only_configuration() {
  lay_smb_conf <<'CONF'
[global]
	config backend = registry
[projects]
	path = /srv/projects
CONF
  net_conf setparm global workgroup regonly
  net_conf addshare music /srv/music
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  [ "$(out_paths)" = 'root/cimv2:VLX_SambaFileShare.InstanceID="Samba:music"' ] ||
    fail_with_output "expected the registry's music share alone"
  local before
  before=$(smb_conf)
  expect_ok wbem_method "$GRANTED" 'CreateExportedShare.goal=Samba:scratch";Comment=Scratch space;ReadOnly=false,SharedElementPath=/srv/scratch'
  expect_out_contains 'CreateExportedShare: 0'
  [ "$(smb_conf)" = "$before" ] || fail "the new share went to smb.conf: $(smb_conf)"
  [ "$(samba_value scratch comment)" = "Scratch space" ] || fail "testparm does not read the new share"
  [ "$(samba_value scratch 'read only')" = No ] || fail "testparm reads the new share read-only"
  expect_ok wbem gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:scratch\""
  expect_out_contains 'PathName="/srv/scratch"' 'Comment="Scratch space"' 'ReadOnly=FALSE'
  # The registry's global section is refused like [global].
  expect_cim_error INVALID_PARAMETER wbem_method "$GRANTED" 'ModifyExportedShare.goal=Samba:global";Comment=x'
}
