# The access settings of a share through the object manager: read as Samba
# reads them, changed through the methods' goal (lists written with blanks:
# wbemcli splits the method's parameters at every comma), refused when Samba
# would misread them, and enforced by a real smbd.

FIXTURE=$E2E_DIR/fixtures/smb.conf

wbem_method() {          # METHOD[.PARAMETERS] as the granted user
  wbem cm "$GRANTED:$SERVICE" "$1"
}

# The fixture and a share [team] on /srv/scratch with these lines.
lay_team() {             # LINES (printf format)
  { cat "$FIXTURE"; printf "\n[team]\n\tpath = /srv/scratch\n$1"; } | lay_smb_conf
}

test_access_settings_read_as_samba_reads_them() {
  lay_team '\tvalid users = alice, "@Domain Users" +unix;&nis\n\tpublic = yes\n\tbrowsable = no\n'\
'\tallow hosts = 10.0.0.0/8 EXCEPT 10.1.1.1\n\tmax connections = 0x10\n'
  sed -i 's/^\[global\]$/[global]\n\thosts deny = badhost/' "$SMB_CONF"
  for class in VLX_SambaFileShare VLX_SambaExportedFileShareSetting; do
    expect_ok wbem -nl gi "$GRANTED:$class.InstanceID=\"Samba:team\""
    expect_out_contains '-ValidUsers="alice","@Domain Users","+unix","&nis"' '-GuestOK=TRUE' '-GuestOnly=FALSE' \
      '-Browseable=FALSE' '-HostsAllow="10.0.0.0/8","EXCEPT","10.1.1.1"' '-HostsDeny="badhost"' \
      '-MaxConnections=16' '-WriteList='
  done
  # A share that sets nothing shows Samba's defaults, and the global list.
  expect_ok wbem -nl gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:music\""
  expect_out_contains '-ValidUsers=' '-GuestOK=FALSE' '-Browseable=TRUE' '-HostsDeny="badhost"' '-MaxConnections=0'
}

test_the_goal_sets_every_access_setting() {
  expect_ok wbem_method 'ModifyExportedShare.goal=Samba:projects";ValidUsers=alice "@Domain Users";InvalidUsers=root'\
';ReadList=guest1 guest2;WriteList=alice;AdminUsers=;GuestOK=yes;GuestOnly=no;Browseable=false'\
';HostsAllow=10.0.0.0/8 EXCEPT 10.0.0.9;HostsDeny=ALL;MaxConnections=10'
  expect_out_contains 'ModifyExportedShare: 0'
  diff <(sed -n '/^\[projects\]/,/^$/p' "$SMB_CONF") - <<'LINES' || fail "the share's lines are not as written: $(cat "$SMB_CONF")"
[projects]
	path = /srv/projects
	comment = Project files
	read only = no
	inherit acls = yes
	valid users = alice "@Domain Users"
	invalid users = root
	read list = guest1 guest2
	write list = alice
	admin users = 
	guest ok = Yes
	guest only = No
	browseable = No
	hosts allow = 10.0.0.0/8 EXCEPT 10.0.0.9
	hosts deny = ALL
	max connections = 10

LINES
  diff <(sed '/^\[projects\]/,/^$/d' "$FIXTURE") <(sed '/^\[projects\]/,/^$/d' "$SMB_CONF") >/dev/null ||
    fail "a change of projects touched other lines of smb.conf"
  expect_ok wbem -nl gi "$GRANTED:VLX_SambaExportedFileShareSetting.InstanceID=\"Samba:projects\""
  expect_out_contains '-ValidUsers="alice","@Domain Users"' '-ReadList="guest1","guest2"' '-AdminUsers=' \
    '-GuestOK=TRUE' '-Browseable=FALSE' '-HostsAllow="10.0.0.0/8","EXCEPT","10.0.0.9"' '-MaxConnections=10'
}

# Values Samba would misread are refused with the file untouched.
test_access_values_samba_would_misread_are_refused() {
  local parameters
  snapshot_host
  while read -r parameters; do
    expect_cim_error INVALID_PARAMETER wbem_method "$parameters"
    expect_host_unchanged
  done <<'TABLE'
ModifyExportedShare.goal=Samba:projects";GuestOK=maybe
ModifyExportedShare.goal=Samba:projects";Comment=x;MaxConnections=4294967296
ModifyExportedShare.goal=Samba:projects";MaxConnections=-1
ModifyExportedShare.goal=Samba:projects";ValidUsers="@Domain Users
ModifyExportedShare.goal=Samba:projects";HostsDeny=a\
CreateExportedShare.goal=Samba:new";Browseable=,SharedElementPath=/srv/scratch
TABLE
}

# A real smbd on the loopback takes the change for its next connection.
test_a_real_smbd_refuses_guests_and_denied_hosts_after_the_change() {
  mkdir -p /srv/pub && chmod 0777 /srv/pub
  { sed 's/^\[global\]$/[global]\n\tmap to guest = Bad User/' "$FIXTURE"
    printf '\n[pub]\n\tpath = /srv/pub\n\tguest ok = yes\n'
  } | lay_smb_conf
  real_smbd_start || fail "smbd does not start"
  real_smbd_add_user alice alice-pw || fail "no user alice"
  local answer
  answer=$(smb_run pub "" "" ls) || fail "a guest cannot connect before the change: $answer"
  expect_ok wbem_method 'ModifyExportedShare.goal=Samba:pub";GuestOK=false'
  answer=$(smb_run pub "" "" ls)
  smb_denied "$answer" || fail "a guest still connects: $answer"
  answer=$(smb_run pub alice alice-pw ls) || fail "alice cannot connect: $answer"
  expect_ok wbem_method 'ModifyExportedShare.goal=Samba:pub";HostsDeny=127.0.0.1'
  answer=$(smb_run pub alice alice-pw ls)
  smb_denied "$answer" || fail "a client on the loopback still connects: $answer"
}
