# Every class answers enumerateInstanceNames, enumerateInstances and getInstance
# through the object manager, with what the fixture smb.conf and the host say.

SHARE_PROJECTS='VLX_SambaFileShare.InstanceID="Samba:projects"'
SHARE_MUSIC='VLX_SambaFileShare.InstanceID="Samba:music"'
SETTING_PROJECTS='VLX_SambaExportedFileShareSetting.InstanceID="Samba:projects"'
SETTING_MUSIC='VLX_SambaExportedFileShareSetting.InstanceID="Samba:music"'
PAIR_PROJECTS="VLX_SambaElementSettingDataAssn.ManagedElement=root/cimv2:$SHARE_PROJECTS,SettingData=root/cimv2:$SETTING_PROJECTS"
PAIR_MUSIC="VLX_SambaElementSettingDataAssn.ManagedElement=root/cimv2:$SHARE_MUSIC,SettingData=root/cimv2:$SETTING_MUSIC"

# class|the object paths its enumeration returns, in sorted order, separated by "|"
instance_names_table() {
  cat <<TABLE
VLX_SambaFileShare|$SHARE_MUSIC|$SHARE_PROJECTS
VLX_SambaExportedFileShareSetting|$SETTING_MUSIC|$SETTING_PROJECTS
VLX_SambaFileExportService|$SERVICE
VLX_SambaElementSettingDataAssn|$PAIR_MUSIC|$PAIR_PROJECTS
TABLE
}

test_enumerated_names_are_the_fixture_objects() {
  local class paths expected
  while IFS='|' read -r class paths; do
    expect_ok wbem ein "$GRANTED:$class"
    expected=$(tr '|' '\n' <<<"$paths" | sed 's|^|root/cimv2:|')
    [ "$(out_paths)" = "$expected" ] || fail_with_output "ein $class: expected
$expected"
  done < <(instance_names_table)
}

# Each enumerated instance is also exactly what getInstance returns for its path.
test_every_instance_is_fetched_by_its_path() {
  local class paths instances line path fetched
  while IFS='|' read -r class paths; do
    expect_ok wbem ei "$GRANTED:$class"
    instances=$(out_records)
    expect_out_objects "$(tr '|' '\n' <<<"$paths" | grep -c .)"
    while read -r line; do
      path=${line%% *}
      path=${path#*/root/cimv2:}
      expect_ok wbem gi "$GRANTED:$path"
      fetched=$(out_records)
      [ "${fetched#* }" = "${line#* }" ] ||
        fail "gi $path answers
      $fetched
      where ei answered
      $line"
    done <<<"$instances"
  done < <(instance_names_table)
}

test_share_and_setting_carry_the_share_parameters() {
  local class
  for class in VLX_SambaFileShare VLX_SambaExportedFileShareSetting; do
    expect_ok wbem gi "$GRANTED:$class.InstanceID=\"Samba:projects\""
    expect_out_contains 'InstanceID="Samba:projects"' 'ElementName="projects"' 'PathName="/srv/projects"' \
      'Comment="Project files"' 'ReadOnly=FALSE' 'InheritACLs=TRUE'
    expect_ok wbem gi "$GRANTED:$class.InstanceID=\"Samba:music\""
    expect_out_contains 'ElementName="music"' 'PathName="/srv/music"' 'ReadOnly=TRUE'
  done
}

test_service_reports_the_host() {
  expect_ok wbem gi "$GRANTED:$SERVICE"
  expect_out_contains 'Name="sambaservice"' 'WorkgroupName="SALES"' 'NetBiosName="SIMHOST-FILES"' \
    'LDAPSuffix="dc=example,dc=com"' 'DomainSID="S-1-5-21-1004336348-1177238915-682003330"' \
    'InstalledRPM="samba-4.17.12-0.1.x86_64"' 'InstallDate=20100809145808' 'Started=FALSE'
  smbd_running "$BASHPID"
  expect_ok wbem gi "$GRANTED:$SERVICE"
  expect_out_contains 'Started=TRUE'
}

# A Debian-family host: rpm knows no samba, dpkg does. The version is dpkg's,
# the install date the time dpkg last wrote samba's file list.
test_service_reports_the_samba_that_only_dpkg_knows() {
  answer rpm "-q samba" 1 $'package samba is not installed\n'
  answer dpkg-query '--show --showformat=${Status}\t${Package}\t${Version}\t${Architecture}\n samba' 0 \
    $'install ok installed\tsamba\t2:4.17.12+dfsg-0+deb12u1\tamd64\n'
  trap 'rm -f /var/lib/dpkg/info/samba.list' EXIT
  printf '/.\n/usr/sbin/smbd\n' >/var/lib/dpkg/info/samba.list
  touch -d '2024-03-05 10:20:30' /var/lib/dpkg/info/samba.list
  expect_ok wbem gi "$GRANTED:$SERVICE"
  expect_out_contains 'InstalledRPM="samba-2:4.17.12+dfsg-0+deb12u1.amd64"' 'InstallDate=20240305102030'
}

# The object manager hands every request to the providers, which read smb.conf afresh.
test_a_changed_smb_conf_answers_at_once() {
  lay_smb_conf <<'CONF'
[global]
	workgroup = OFFICE
[docs]
	path = /srv/docs
	comment = Team files
CONF
  expect_ok wbem ein "$GRANTED:VLX_SambaFileShare"
  [ "$(out_paths)" = 'root/cimv2:VLX_SambaFileShare.InstanceID="Samba:docs"' ] ||
    fail_with_output "expected the docs share alone"
  expect_ok wbem ei "$GRANTED:VLX_SambaFileExportService"
  expect_out_contains 'WorkgroupName="OFFICE"'
}

test_a_share_that_does_not_exist_is_refused_with_its_message() {
  local class
  for class in VLX_SambaFileShare VLX_SambaExportedFileShareSetting; do
    expect_failure wbem gi "$GRANTED:$class.InstanceID=\"Samba:nosuch\""
    [ -z "$OUT" ] || fail_with_output "gi of a missing share returned something"
    [[ $ERR == *"Samba share does not exist"* ]] || fail_with_output "expected the message of a missing share"
  done
}
