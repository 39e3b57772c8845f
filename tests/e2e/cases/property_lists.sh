# What goes out with an instance: a property list narrows it (keys stay on its
# path), and a property that holds no value is not sent.

PROJECTS='VLX_SambaFileShare.InstanceID="Samba:projects"'
PROJECTS_SETTING='VLX_SambaExportedFileShareSetting.InstanceID="Samba:projects"'
PROJECTS_PAIR="VLX_SambaElementSettingDataAssn.ManagedElement=root/cimv2:$PROJECTS,SettingData=root/cimv2:$PROJECTS_SETTING"

# The property names of each object in $OUT, one object a line.
out_property_names() {
  local record
  while IFS= read -r record; do
    printf '%s\n' "${record#* }" | grep -oE '(^|,)[A-Za-z_]+=' | tr -d ',=' | LC_ALL=C sort | tr '\n' ' '
    echo
  done < <(out_records)
}

# verb|object (after "$GRANTED:")|extra wbemcli options|property list|objects|the
# names each may carry|whether the answer shrinks (an association's properties
# are all keys)
narrowed_table() {
  cat <<TABLE
ei|VLX_SambaFileShare||PathName|2|InstanceID PathName|yes
gi|$PROJECTS||PathName,Comment|1|Comment InstanceID PathName|yes
ei|VLX_SambaExportedFileShareSetting||ReadOnly|2|InstanceID ReadOnly|yes
ei|VLX_SambaFileExportService||WorkgroupName|1|CreationClassName Name SystemCreationClassName SystemName WorkgroupName|yes
ai|$SERVICE|-ac VLX_SambaServiceAffectsElementAssn|PathName|2|InstanceID PathName|yes
ai|$PROJECTS|-ac VLX_SambaServiceAffectsElementAssn|WorkgroupName|1|CreationClassName Name SystemCreationClassName SystemName WorkgroupName|yes
ri|$PROJECTS|-arc VLX_SambaElementSettingDataAssn|ManagedElement|1|ManagedElement SettingData|no
gi|$PROJECTS_PAIR||NoSuchProperty|1|ManagedElement SettingData|no
TABLE
}

test_a_property_list_narrows_every_instance() {
  local verb object options list objects allowed shrinks names name full narrowed
  while IFS='|' read -r verb object options list objects allowed shrinks; do
    # shellcheck disable=SC2086
    expect_ok wbem "$verb" $options "$GRANTED:$object"
    full=${#OUT}
    # shellcheck disable=SC2086
    expect_ok wbem "$verb" $options "$GRANTED:$object" "$list"
    narrowed=${#OUT}
    expect_out_objects "$objects"
    [ "$shrinks" = no ] || [ "$narrowed" -lt "$full" ] ||
      fail_with_output "$verb $object $list: $narrowed bytes, $full without the list"
    while read -r names; do
      for name in $names; do
        [[ " $allowed " == *" $name "* ]] || fail_with_output "$verb $object $list: $name is not asked for"
      done
    done < <(out_property_names)
    # A listed property with a value is there.
    [ "$list" = NoSuchProperty ] || [ "$list" = ManagedElement ] ||
      expect_out_contains "${list%%,*}="
  done < <(narrowed_table)
}

# Without a list, every property that holds a value comes, and none without:
# sfcb fills a new instance with every property of its class, and the
# providers send only the ones they set. wbemcli prints an empty list (no one
# listed, Samba's value) as it prints a property without a value, so the
# access lists are left out of that check.
test_properties_without_a_value_are_not_sent() {
  skip_in pegasus "OpenPegasus completes every instance with its class's properties itself"
  local object lists='ValidUsers|InvalidUsers|ReadList|WriteList|AdminUsers|HostsAllow|HostsDeny'
  for object in VLX_SambaFileShare VLX_SambaExportedFileShareSetting VLX_SambaFileExportService \
                VLX_SambaElementSettingDataAssn; do
    expect_ok wbem ei "$GRANTED:$object"
    if out_records | sed -E ":again; s/(^| |,)($lists)=(,|$)/\1/; t again" | grep -E '(^| |,)[A-Za-z_]+=(,|$)' >/dev/null; then
      fail_with_output "ei $object sends properties without a value"
    fi
  done
  expect_ok wbem gi "$GRANTED:$PROJECTS"
  expect_out_contains 'InstanceID="Samba:projects"' 'FileSharingProtocol=3' 'ElementName="projects"' \
    'Comment="Project files"' 'PathName="/srv/projects"' 'ReadOnly=FALSE' 'InheritACLs=TRUE'
  expect_ok wbem gi "$GRANTED:$SERVICE"
  expect_out_contains 'WorkgroupName="SALES"' 'NetBiosName="SIMHOST-FILES"' 'Started=FALSE' \
    'InstallDate=20100809145808.164592'
}
