# The associations and the class model as a generic CIM client meets them:
# each association class answers for itself, its paths can be fetched,
# references and associators honour every filter (superclass names included),
# and requests for the DMTF superclasses find the Samba objects.

# Object tokens of the tables below: share:NAME, setting:NAME, service,
# esd:NAME (a share and its setting), sae:NAME (the service and a share).
path_of() {
  local token=$1
  case $token in
    share:*) echo "VLX_SambaFileShare.InstanceID=\"Samba:${token#share:}\"" ;;
    setting:*) echo "VLX_SambaExportedFileShareSetting.InstanceID=\"Samba:${token#setting:}\"" ;;
    service) echo "$SERVICE" ;;
    esd:*) echo "VLX_SambaElementSettingDataAssn.ManagedElement=root/cimv2:$(path_of "share:${token#esd:}"),SettingData=root/cimv2:$(path_of "setting:${token#esd:}")" ;;
    sae:*) echo "VLX_SambaServiceAffectsElementAssn.AffectedElement=root/cimv2:$(path_of "share:${token#sae:}"),AffectingElement=root/cimv2:$SERVICE" ;;
    *) fail "unknown object token $token" ;;
  esac
}

# The paths of the tokens as out_paths prints them, sorted.
paths_of() {
  local token
  for token in "$@"; do echo "root/cimv2:$(path_of "$token")"; done | LC_ALL=C sort
}

# The paths of the instances in $OUT, sorted (no value in these holds a blank).
out_instance_paths() {
  out_records | sed 's|^[^/]*/||; s| .*||' | LC_ALL=C sort
}

# Only the project's objects of a list of paths: a polymorphic request to
# OpenPegasus answers with its own objects too (processes, the computer
# system, its statistics).
ours() {
  grep "^$CLASS_NS:VLX_" || true
}

# expect_paths WHAT ACTUAL TOKENS...: ACTUAL lists exactly the tokens' paths.
expect_paths() {
  local what=$1 actual=$2
  shift 2
  local expected
  expected=$(paths_of "$@")
  [ "$actual" = "$expected" ] || fail_with_output "$what: expected
$(printf '%s\n' "$expected" | sed 's/^/      wanted: /')"
}

# walk_table NAMES INSTANCES < TABLE: for every row (source|filters|tokens),
# wbemcli NAMES and INSTANCES with those filters answer exactly the tokens' objects.
walk_table() {
  local names=$1 instances=$2 source filters tokens
  while IFS='|' read -r source filters tokens; do
    # shellcheck disable=SC2086
    expect_ok wbem "$names" $filters "$GRANTED:$(path_of "$source")"
    # shellcheck disable=SC2086
    expect_paths "$names $filters $source" "$(out_paths)" $tokens
    # shellcheck disable=SC2086
    expect_ok wbem "$instances" $filters "$GRANTED:$(path_of "$source")"
    # shellcheck disable=SC2086
    expect_paths "$instances $filters $source" "$(out_instance_paths)" $tokens
  done
}

# class|objects of ours its enumerations return
enumeration_table() {
  cat <<'TABLE'
VLX_SambaElementSettingDataAssn|esd:music esd:projects
VLX_SambaServiceAffectsElementAssn|sae:music sae:projects
CIM_ElementSettingData|esd:music esd:projects
CIM_ServiceAffectsElement|sae:music sae:projects
CIM_FileShare|share:music share:projects
CIM_SettingData|setting:music setting:projects
CIM_Service|service
CIM_ManagedElement|share:music share:projects setting:music setting:projects service
TABLE
}

test_each_class_and_superclass_enumerates_its_own_objects() {
  local class tokens
  while IFS='|' read -r class tokens; do
    # shellcheck disable=SC2086
    expect_ok wbem ein "$GRANTED:$class"
    expect_paths "ein $class" "$(out_paths | ours)" $tokens
    # shellcheck disable=SC2086
    expect_ok wbem ei "$GRANTED:$class"
    expect_paths "ei $class" "$(out_instance_paths | ours)" $tokens
  done < <(enumeration_table)
}

test_association_instances_carry_both_references() {
  expect_ok wbem -nl gi "$GRANTED:$(path_of sae:music)"
  expect_out_contains "-AffectedElement=root/cimv2:$(path_of share:music)" \
    "-AffectingElement=root/cimv2:$SERVICE"
  expect_ok wbem -nl gi "$GRANTED:$(path_of esd:music)"
  expect_out_contains "-ManagedElement=root/cimv2:$(path_of share:music)" \
    "-SettingData=root/cimv2:$(path_of setting:music)"
}

# Every path that referenceNames hands out, from any source, can be fetched.
test_every_referenced_association_can_be_fetched() {
  local source path
  for source in service share:music setting:projects; do
    expect_ok wbem rin "$GRANTED:$(path_of "$source")"
    while read -r path; do
      expect_ok wbem gi "$GRANTED:${path#root/cimv2:}"
      expect_out_objects 1
      [ "$(out_instance_paths)" = "$path" ] || fail_with_output "gi $path answered another object"
    done < <(out_paths)
  done
}

test_objects_that_do_not_exist_are_not_found() {
  local paths=(
    "VLX_SambaFileShare.InstanceID=\"Samba:nosuch\""
    "VLX_SambaExportedFileShareSetting.InstanceID=\"Samba:nosuch\""
    "$(path_of esd:nosuch)"
    "$(path_of sae:nosuch)"
    "VLX_SambaElementSettingDataAssn.ManagedElement=root/cimv2:$(path_of share:music),SettingData=root/cimv2:$(path_of setting:projects)"
    "VLX_SambaServiceAffectsElementAssn.AffectedElement=root/cimv2:$(path_of share:music),AffectingElement=root/cimv2:${SERVICE/sambaservice/otherservice}"
  )
  local path
  for path in "${paths[@]}"; do
    expect_cim_error NOT_FOUND wbem gi "$GRANTED:$path"
  done
  # A share that goes takes its associations with it.
  expect_ok wbem gi "$GRANTED:$(path_of sae:music)"
  sed '/^\[music\]/,$d' "$E2E_DIR/fixtures/smb.conf" | lay_smb_conf
  expect_cim_error NOT_FOUND wbem gi "$GRANTED:$(path_of sae:music)"
  expect_cim_error NOT_FOUND wbem gi "$GRANTED:$(path_of esd:music)"
}

# source|wbemcli filters (-arc result class, -ar role)|associations
references_table() {
  cat <<'TABLE'
share:music||esd:music sae:music
share:music|-arc VLX_SambaElementSettingDataAssn|esd:music
share:music|-arc cim_elementsettingdata|esd:music
share:music|-arc CIM_ServiceAffectsElement|sae:music
share:music|-ar ManagedElement|esd:music
share:music|-ar affectedelement|sae:music
share:music|-ar SettingData|
share:music|-arc CIM_ElementSettingData -ar AffectedElement|
setting:music||esd:music
setting:music|-ar SettingData|esd:music
setting:music|-ar ManagedElement|
service||sae:music sae:projects
service|-arc VLX_SambaServiceAffectsElementAssn -ar AffectingElement|sae:music sae:projects
service|-arc VLX_SambaElementSettingDataAssn|
share:nosuch||
TABLE
}

test_references_are_the_associations_the_source_takes_part_in() {
  walk_table rin ri < <(references_table)
}

# source|wbemcli filters (-ac association class, -arc result class, -ar role,
# -arr result role)|associated objects
associators_table() {
  cat <<'TABLE'
share:music||setting:music service
share:music|-ac VLX_SambaElementSettingDataAssn|setting:music
share:music|-ac CIM_ServiceAffectsElement|service
share:music|-arc CIM_SettingData|setting:music
share:music|-arc cim_service|service
share:music|-arc CIM_ManagedElement|setting:music service
share:music|-arc CIM_FileShare|
share:music|-ar ManagedElement|setting:music
share:music|-ar AffectedElement|service
share:music|-arr SettingData|setting:music
share:music|-arr AffectingElement|service
share:music|-ar SettingData|
setting:music||share:music
setting:music|-ac CIM_ElementSettingData -arc CIM_FileShare -ar SettingData -arr ManagedElement|share:music
setting:music|-ac CIM_ServiceAffectsElement|
service||share:music share:projects
service|-ac CIM_ServiceAffectsElement -arc CIM_FileShare -ar AffectingElement -arr AffectedElement|share:music share:projects
service|-ac CIM_ElementSettingData|
share:nosuch||
TABLE
}

test_associators_walk_both_associations_both_ways() {
  walk_table ain ai < <(associators_table)
}

# Properties left out have no value (sfcb prints them without one, OpenPegasus
# not at all). sfcb keeps the keys in the instance; OpenPegasus leaves them in
# the path alone.
test_associated_instances_honour_the_property_list() {
  expect_ok wbem -nl ai "$GRANTED:$(path_of share:music)"
  expect_out_contains '-ReadOnly=TRUE' '-ElementName="music"' '-WorkgroupName="SALES"'
  expect_ok wbem -nl ai "$GRANTED:$(path_of share:music)" PathName
  expect_out_objects 2
  expect_out_contains '-PathName="/srv/music"' "$(path_of setting:music)" "$SERVICE"
  [ "$E2E_CIMOM" != sfcb ] || expect_out_contains '-InstanceID="Samba:music"' '-Name="sambaservice"'
  expect_out_lacks '-ReadOnly=TRUE' '-ElementName="music"' '-WorkgroupName="SALES"'
}
