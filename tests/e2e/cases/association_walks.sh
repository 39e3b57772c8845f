# Walking the associations through the object manager (associators, associatorNames,
# references, referenceNames) from a share, a setting and the service: the
# answers every client relies on.

SHARE_MUSIC='VLX_SambaFileShare.InstanceID="Samba:music"'
SETTING_MUSIC='VLX_SambaExportedFileShareSetting.InstanceID="Samba:music"'

test_service_leads_to_every_share() {
  expect_ok wbem ain "$GRANTED:$SERVICE"
  [ "$(out_paths)" = "root/cimv2:VLX_SambaFileShare.InstanceID=\"Samba:music\"
root/cimv2:VLX_SambaFileShare.InstanceID=\"Samba:projects\"" ] || fail_with_output "expected both shares"
  expect_ok wbem ai "$GRANTED:$SERVICE"
  expect_out_objects 2
  expect_out_contains 'PathName="/srv/music"' 'PathName="/srv/projects"' 'Comment="Project files"'
}

# The object manager asks the providers on every request: a share created a moment ago is there.
test_service_leads_to_a_new_share() {
  expect_ok wbem cm "$GRANTED:$SERVICE" 'CreateExportedShare.goal=Samba:scratch",SharedElementPath=/srv/scratch'
  expect_ok wbem ain "$GRANTED:$SERVICE"
  expect_out_contains 'VLX_SambaFileShare.InstanceID="Samba:scratch"'
  expect_out_objects 3
}

test_share_leads_to_the_service() {
  expect_ok wbem ain "$GRANTED:$SHARE_MUSIC"
  expect_out_contains "$SERVICE"
  expect_ok wbem ai "$GRANTED:$SHARE_MUSIC"
  expect_out_contains 'Name="sambaservice"' 'WorkgroupName="SALES"'
}

test_share_is_referenced_by_its_service_association() {
  local reference="VLX_SambaServiceAffectsElementAssn.AffectedElement=root/cimv2:$SHARE_MUSIC,AffectingElement=root/cimv2:$SERVICE"
  expect_ok wbem rin -arc VLX_SambaServiceAffectsElementAssn "$GRANTED:$SHARE_MUSIC"
  expect_out_contains "$reference"
}

test_setting_is_referenced_by_its_share_association() {
  expect_ok wbem ri "$GRANTED:$SETTING_MUSIC"
  expect_out_contains "VLX_SambaElementSettingDataAssn.ManagedElement=root/cimv2:$SHARE_MUSIC,SettingData=root/cimv2:$SETTING_MUSIC"
  expect_out_lacks 'Samba:projects'
}
