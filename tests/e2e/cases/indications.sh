# Lifecycle indications in a real object manager: subscriptions made with
# wbemcli in the interop namespace (the README's commands), and a CIM-XML
# listener of the build on the loopback that writes down what arrives.

INTEROP=$INTEROP_NS
QUERY_LANGUAGE=DMTF:CQL
LISTENER="$E2E_BUILD/tests/e2e/listener/cim_listener"
# How long a test waits for an indication (seconds).
INDICATION_PATIENCE=30

# Starts a listener on PORT that writes each indication into DIR.
start_listener() {      # PORT DIR
  mkdir -p "$2"
  "$LISTENER" "$1" "$2" >"$2.log" 2>&1 &
  LISTENER_PIDS="${LISTENER_PIDS:-} $!"
  trap clean_up_subscriptions EXIT
  local tries
  for tries in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the listener on port $1 did not start: $(cat "$2.log")"
}

# Deletes what subscribe made (subscriptions first) and stops the listeners,
# so the next test starts without them.
clean_up_subscriptions() {
  local made subscription admin
  admin=$(interop_url "$GRANTED_USER" "$GRANTED_PASSWORD")
  while read -r subscription; do
    [ -z "$subscription" ] || wbem di "http://$GRANTED_USER:$GRANTED_PASSWORD@$subscription" >/dev/null 2>&1
  done < <(wbem ein "$admin:CIM_IndicationSubscription" 2>/dev/null)
  for made in "${MADE[@]}"; do
    wbem di "$made" >/dev/null 2>&1
  done
  local pid
  for pid in ${LISTENER_PIDS:-}; do kill "$pid" 2>/dev/null; done
}
MADE=()

# The interop URL of USER (granted or refused).
interop_url() {         # USER PASSWORD
  echo "http://$1:$2@localhost:$CIMOM_PORT/$INTEROP"
}

# The keys of a filter or listener destination NAME of CLASS.
interop_keys() {        # CLASS NAME
  echo "CreationClassName=\"$1\",Name=\"$2\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"$(hostname)\""
}

# Subscribes the listener on PORT to QUERY as USER: a filter and a listener
# destination (which must be made), then the subscription, run with run.
subscribe() {           # USER PASSWORD NAME PORT QUERY
  local url filter destination
  url=$(interop_url "$1" "$2")
  filter=$(interop_keys CIM_IndicationFilter "$3")
  destination=$(interop_keys CIM_ListenerDestinationCIMXML "$3")
  local admin
  admin=$(interop_url "$GRANTED_USER" "$GRANTED_PASSWORD")
  expect_ok wbem ci "$url:CIM_IndicationFilter.$filter" \
    "$filter,Query=$5,QueryLanguage=$QUERY_LANGUAGE,SourceNamespace=root/cimv2"
  MADE=("$admin:CIM_IndicationFilter.$filter" "${MADE[@]}")
  expect_ok wbem ci "$url:CIM_ListenerDestinationCIMXML.$destination" \
    "$destination,Destination=http://localhost:$4"
  MADE=("$admin:CIM_ListenerDestinationCIMXML.$destination" "${MADE[@]}")
  local refs="Filter=localhost:$CIMOM_PORT/$INTEROP:CIM_IndicationFilter.$filter,Handler=localhost:$CIMOM_PORT/$INTEROP:CIM_ListenerDestinationCIMXML.$destination"
  run wbem ci "$url:CIM_IndicationSubscription.$refs" "$refs"
}

# Deletes the subscription of the filter NAME, by the path the object
# manager lists it under.
unsubscribe() {         # NAME
  local admin subscription
  admin=$(interop_url "$GRANTED_USER" "$GRANTED_PASSWORD")
  expect_ok wbem ein "$admin:CIM_IndicationSubscription"
  subscription=$(printf '%s\n' "$OUT" | grep -i "CIM_IndicationFilter\.[^:]*name=\"$1\"" | head -n 1)
  [ -n "$subscription" ] || fail_with_output "no subscription of the filter $1 is listed"
  expect_ok wbem di "http://$GRANTED_USER:$GRANTED_PASSWORD@$subscription"
}

# The number of indications in DIR.
received() {            # DIR
  find "$1" -name '*.txt' | wc -l
}

# Waits until DIR holds COUNT indications; fails after the patience runs out.
await_indications() {   # DIR COUNT
  local waited=0
  while [ "$(received "$1")" -lt "$2" ]; do
    [ "$waited" -lt $((INDICATION_PATIENCE * 10)) ] ||
      fail "waited ${INDICATION_PATIENCE}s for indication $2 in $1, got $(received "$1"); log: $(cimom_log 20)"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# The summary of indication NUMBER in DIR (see the listener).
indication() {          # DIR NUMBER
  cat "$1/$(printf '%06d' "$2").txt"
}

# The properties PREFIX.* of an indication summary, as NAME=VALUE lines, sorted.
instance_of() {         # SUMMARY PREFIX
  printf '%s\n' "$1" | sed -n "s/^$2\.\([A-Za-z]*\) \(.*\)/\1=\2/p" | grep -v '^class=' | normalize_booleans |
    LC_ALL=C sort
}

normalize_booleans() {
  sed 's/=TRUE$/=true/; s/=FALSE$/=false/'
}

# The share's properties as getInstance returns them, as NAME=VALUE lines, sorted.
share_as_get_instance_returns() {   # NAME
  expect_ok wbem -nl gi "$GRANTED:VLX_SambaFileShare.InstanceID=\"Samba:$1\""
  # Properties without a value are left out, as CIM-XML leaves them out.
  printf '%s\n' "$OUT" | sed -n 's/^-\([A-Za-z]*\)=\(..*\)/\1=\2/p' | sed 's/^\([A-Za-z]*\)="\(.*\)"$/\1=\2/' |
    normalize_booleans | LC_ALL=C sort
}

# Indication NUMBER in DIR is of CLASS about share NAME of VLX_SambaFileShare.
# The summary goes to grep as a here-string: bash's printf writes a line at a
# time, and grep -q, done at its match, would break a pipe from it, which
# pipefail reports as a failure.
expect_indication() {   # DIR NUMBER CLASS NAME
  local summary
  summary=$(indication "$1" "$2")
  grep -qx "indication $3" <<<"$summary" ||
    fail "indication $2 is not a $3: $summary"
  grep -qx "source.class VLX_SambaFileShare" <<<"$summary" ||
    fail "indication $2 is not about a VLX_SambaFileShare: $summary"
  grep -qx "source.InstanceID Samba:$4" <<<"$summary" ||
    fail "indication $2 is not about share $4: $summary"
  grep -q '^IndicationTime ' <<<"$summary" || fail "indication $2 has no IndicationTime: $summary"
  grep -qx "SourceInstanceHost $(hostname)" <<<"$summary" ||
    fail "indication $2 names another host: $summary"
}

# The subscriptions of the granted user for the three lifecycle classes of
# VLX_SambaFileShare, all to the listener on PORT.
subscribe_to_shares() { # PORT NAME
  local class
  for class in CIM_InstCreation CIM_InstModification CIM_InstDeletion; do
    subscribe "$GRANTED_USER" "$GRANTED_PASSWORD" "$2$class" "$1" \
      "SELECT * FROM $class WHERE SourceInstance ISA VLX_SambaFileShare"
    [ "$STATUS" = 0 ] || fail_with_output "the subscription to $class failed"
  done
}

test_every_change_by_the_methods_or_by_hand_gives_its_indication() {
  local dir=$E2E_SCRATCH/indications
  start_listener 5999 "$dir"
  subscribe_to_shares 5999 shares
  mkdir -p /srv/docs /srv/team
  local n=0 summary

  expect_ok wbem cm "$GRANTED:$SERVICE" 'CreateExportedShare.goal=Samba:docs";Comment=Team files,SharedElementPath=/srv/docs'
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstCreation docs
  [ "$(instance_of "$(indication "$dir" $n)" source)" = "$(share_as_get_instance_returns docs)" ] ||
    fail "the created share's SourceInstance is not what getInstance returns: $(indication "$dir" $n)"

  local before
  before=$(share_as_get_instance_returns docs)
  expect_ok wbem cm "$GRANTED:$SERVICE" 'ModifyExportedShare.goal=Samba:docs";ReadOnly=false'
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstModification docs
  summary=$(indication "$dir" $n)
  [ "$(instance_of "$summary" source)" = "$(share_as_get_instance_returns docs)" ] ||
    fail "the modified share's SourceInstance is not what getInstance returns: $summary"
  [ "$(instance_of "$summary" previous)" = "$before" ] ||
    fail "the PreviousInstance is not what getInstance returned before: $summary"

  # An access setting: a list of two elements, one with a blank, and the limit.
  before=$(share_as_get_instance_returns docs)
  expect_ok wbem cm "$GRANTED:$SERVICE" 'ModifyExportedShare.goal=Samba:docs";ValidUsers=alice "@Domain Users";MaxConnections=3'
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstModification docs
  summary=$(indication "$dir" $n)
  grep -qx 'source.ValidUsers alice","@Domain Users' <<<"$summary" || fail "the new list is missing: $summary"
  [ "$(instance_of "$summary" source)" = "$(share_as_get_instance_returns docs)" ] ||
    fail "the share with access settings is not what getInstance returns: $summary"
  [ "$(instance_of "$summary" previous)" = "$before" ] ||
    fail "the PreviousInstance before the access settings is wrong: $summary"

  before=$(share_as_get_instance_returns docs)
  expect_ok wbem cm "$GRANTED:$SERVICE" 'ReleaseExportedShare.TheShare=VLX_SambaFileShare.InstanceID="Samba:docs"'
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstDeletion docs
  [ "$(instance_of "$(indication "$dir" $n)" source)" = "$before" ] ||
    fail "the released share's SourceInstance is not the one last seen: $(indication "$dir" $n)"

  # By hand: an editor appending, sed -i (a new file renamed), and mv of an
  # edited copy over smb.conf.
  printf '\n[team]\n   path = /srv/team\n   comment = By hand\n' >>"$SMB_CONF"
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstCreation team
  [ "$(instance_of "$(indication "$dir" $n)" source)" = "$(share_as_get_instance_returns team)" ] ||
    fail "the share added by hand is not what getInstance returns: $(indication "$dir" $n)"

  before=$(share_as_get_instance_returns team)
  sed -i 's/comment = By hand/comment = Edited by hand/' "$SMB_CONF"
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstModification team
  summary=$(indication "$dir" $n)
  grep -qx 'source.Comment Edited by hand' <<<"$summary" || fail "the new comment is missing: $summary"
  [ "$(instance_of "$summary" previous)" = "$before" ] || fail "the PreviousInstance is wrong: $summary"

  before=$(share_as_get_instance_returns team)
  sed '/^\[team\]/,$d' "$SMB_CONF" >"$E2E_SCRATCH/smb.conf.edited"
  mv "$E2E_SCRATCH/smb.conf.edited" "$SMB_CONF"
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstDeletion team
  [ "$(instance_of "$(indication "$dir" $n)" source)" = "$before" ] ||
    fail "the share removed by mv is not the one last seen: $(indication "$dir" $n)"

  # Exactly one indication each: a last change, and nothing came in between.
  printf '\n[last]\n   path = /srv/team\n' >>"$SMB_CONF"
  await_indications "$dir" $((n += 1))
  expect_indication "$dir" $n CIM_InstCreation last
  [ "$(received "$dir")" = "$n" ] || fail "expected $n indications, got $(received "$dir")"
}

# Samba's registry changed by hand with net conf, while smb.conf reads it:
# each change gives its indication (once net has closed registry.tdb).
test_hand_changes_of_samba_registry_give_indications() {
  local dir=$E2E_SCRATCH/registry-indications
  printf '[global]\n\tinclude = registry\n' >>"$SMB_CONF"
  mkdir -p /srv/regdocs
  start_listener 5999 "$dir"
  subscribe_to_shares 5999 registry
  local n=0 args
  for args in "addshare regdocs /srv/regdocs" "setparm regdocs comment By_hand" "delshare regdocs"; do
    # shellcheck disable=SC2086
    /usr/bin/net conf $args >/dev/null 2>&1 || fail "net conf $args failed"
    await_indications "$dir" $((n += 1))
  done
  expect_indication "$dir" 1 CIM_InstCreation regdocs
  expect_indication "$dir" 2 CIM_InstModification regdocs
  grep -qx 'source.Comment By_hand' <<<"$(indication "$dir" 2)" ||
    fail "the new comment is missing: $(indication "$dir" 2)"
  expect_indication "$dir" 3 CIM_InstDeletion regdocs
  [ "$(received "$dir")" = 3 ] || fail "expected 3 indications, got $(received "$dir")"
}

test_nothing_arrives_after_unsubscribing() {
  local gone=$E2E_SCRATCH/unsubscribed kept=$E2E_SCRATCH/kept
  start_listener 5999 "$gone"
  start_listener 5998 "$kept"
  subscribe "$GRANTED_USER" "$GRANTED_PASSWORD" leaving 5999 "SELECT * FROM CIM_InstCreation WHERE SourceInstance ISA VLX_SambaFileShare"
  [ "$STATUS" = 0 ] || fail_with_output "the subscription failed"
  subscribe "$GRANTED_USER" "$GRANTED_PASSWORD" staying 5998 "SELECT * FROM CIM_InstCreation WHERE SourceInstance ISA VLX_SambaFileShare"
  [ "$STATUS" = 0 ] || fail_with_output "the subscription failed"

  printf '\n[first]\n   path = /srv/scratch\n' >>"$SMB_CONF"
  await_indications "$gone" 1
  await_indications "$kept" 1

  unsubscribe leaving
  printf '\n[second]\n   path = /srv/scratch\n' >>"$SMB_CONF"
  await_indications "$kept" 2
  expect_indication "$kept" 2 CIM_InstCreation second
  sleep 2  # the deliveries of one indication go out together; give a stray one time to land
  [ "$(received "$gone")" = 1 ] || fail "an indication arrived after unsubscribing: $(indication "$gone" 2)"
}

test_an_unprivileged_subscriber_gets_nothing() {
  local refused=$E2E_SCRATCH/refused granted=$E2E_SCRATCH/granted
  start_listener 5999 "$refused"
  start_listener 5998 "$granted"
  subscribe "$REFUSED_USER" "$REFUSED_PASSWORD" refused 5999 "SELECT * FROM CIM_InstCreation WHERE SourceInstance ISA VLX_SambaFileShare"
  # The provider refuses the filter, so the manager refuses the subscription
  # (sfcb reports CIM_ERR_NOT_SUPPORTED for any refusal of its providers).
  [ "$STATUS" != 0 ] || fail_with_output "the unprivileged subscription was accepted"
  [[ $ERR == *CIM_ERR_* ]] || fail_with_output "expected a CIM error"
  expect_ok wbem ein "$(interop_url "$GRANTED_USER" "$GRANTED_PASSWORD"):CIM_IndicationSubscription"
  expect_out_lacks refused
  subscribe "$GRANTED_USER" "$GRANTED_PASSWORD" granted 5998 "SELECT * FROM CIM_InstCreation WHERE SourceInstance ISA VLX_SambaFileShare"
  [ "$STATUS" = 0 ] || fail_with_output "the subscription failed"

  printf '\n[seen]\n   path = /srv/scratch\n' >>"$SMB_CONF"
  await_indications "$granted" 1
  expect_indication "$granted" 1 CIM_InstCreation seen
  sleep 2  # as above
  [ "$(received "$refused")" = 0 ] || fail "the unprivileged subscriber received: $(indication "$refused" 1)"
}

# The README's subscription, as written (with the granted user, the manager's
# port and interop namespace), and its way out.
test_the_readme_subscribes_and_unsubscribes() {
  local dir=$E2E_SCRATCH/readme commands
  start_listener 5999 "$dir"
  commands="$(readme_block subscribing)
printf '\n[fromreadme]\n   path = /srv/scratch\n' >>'$SMB_CONF'
await_indications '$dir' 1
$(readme_block unsubscribing)" || fail "the README has no subscribing or unsubscribing block"
  commands=${commands//root:PASSWORD/$GRANTED_USER:$GRANTED_PASSWORD}
  commands=${commands//localhost:5988/localhost:$CIMOM_PORT}
  commands=${commands//root\/interop/$INTEROP}
  wbemcli() { wbem "$@"; }
  expect_ok eval "$commands"
  unset -f wbemcli
  expect_indication "$dir" 1 CIM_InstCreation fromreadme
  expect_ok wbem ein "$(interop_url "$GRANTED_USER" "$GRANTED_PASSWORD"):CIM_IndicationSubscription"
  expect_out_lacks newShares
  expect_ok wbem ein "$(interop_url "$GRANTED_USER" "$GRANTED_PASSWORD"):CIM_IndicationFilter"
  expect_out_lacks newShares
}
