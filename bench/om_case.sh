# The benchmark through the object managers, as one case of the end-to-end
# session (tests/e2e): the installed project deployed into the manager inside
# private namespaces, on the simulated host. bench/om_run.sh runs it in each
# manager; it is no test of the suite (it lives outside tests/e2e/cases).
#
# For every size and operation it writes one line to $OM_BENCH_OUT, tab-separated:
#   manager shares operation status manager_s in_process_s testparm_s manager/testparm note
# status is "ok" or "failed"; the seconds are medians; manager/testparm is
# the median of farm-bench's pair-by-pair ratios.

OM_SIZES=${OM_BENCH_SIZES:-1000,10000,100000}

# The field "median" of one row of farm-bench's report.
farm_median() {          # ROW REPORT_FILE
  awk -v row="$1" 'index($0, row " ") == 1 { print $(NF - 1) }' "$2"
}

om_record() {            # FIELDS...
  local IFS=$'\t'
  echo "$*" >>"$OM_BENCH_OUT"
}

# Objects in a wbemcli answer: lines that start with an object path.
om_objects() {           # FILE
  grep -cE '^[A-Za-z0-9_.:-]*/root/cimv2:' "$1"
}

# operation|wbemcli arguments|provider_timing operation|objects expected ("-": a method)
om_operations() {        # SHARES SHARE
  cat <<OPERATIONS
ein|ein $GRANTED:VLX_SambaFileShare|ein|$1
ei|ei $GRANTED:VLX_SambaFileShare|ei|$1
ei -cte (chunked)|-cte ei $GRANTED:VLX_SambaFileShare|ei|$1
gi|gi $GRANTED:VLX_SambaFileShare.InstanceID="Samba:$2"|gi:$2|1
ai|ai -ac VLX_SambaServiceAffectsElementAssn $GRANTED:$SERVICE|ai|$1
ain|ain -ac VLX_SambaServiceAffectsElementAssn $GRANTED:$SERVICE|ain|$1
ModifyExportedShare|cm $GRANTED:$SERVICE ModifyExportedShare.goal=Samba:$2";ReadOnly=true|modify:$2|-
OPERATIONS
}

om_measure_size() {      # SHARES
  local shares=$1 share repetitions library
  share=$(printf 'share%06d' $((shares / 2)))
  repetitions=5
  [ "$shares" -lt 100000 ] || repetitions=3
  library=$(find "$E2E_SCRATCH/prefix" -name libvantrel.so | head -n 1)
  cp "$OM_BENCH_DATA/smb-$shares.conf" "$SMB_CONF"
  local name arguments inprocess expected args report answer errors got reason
  while IFS='|' read -r name arguments inprocess expected; do
    read -r -a args <<<"$arguments"
    answer=$E2E_SCRATCH/om-answer errors=$E2E_SCRATCH/om-errors
    # The first run checks the answer (and warms the manager up).
    if ! timeout 1800 wbemcli "${args[@]}" >"$answer" 2>"$errors"; then
      reason=$(grep -o 'CIM_ERR_[A-Z_]*' "$errors" | head -n 1)
      [ -n "$reason" ] || reason=$(grep -m 1 . "$errors")
      local logged
      logged=$(cimom_log 40 | grep -o 'max message length exceeded, [0-9]* bytes' | tail -n 1)
      [ -z "$logged" ] || reason="$reason ($E2E_CIMOM log: $logged)"
      om_record "$E2E_CIMOM" "$shares" "$name" failed - - - - "$reason"
      echo "  $E2E_CIMOM $shares $name: failed: $reason"
      continue
    fi
    got=$(om_objects "$answer")
    if [ "$expected" != - ] && [ "$got" != "$expected" ]; then
      om_record "$E2E_CIMOM" "$shares" "$name" failed - - - - "$got objects instead of $expected"
      continue
    fi
    report=$E2E_SCRATCH/om-report
    farm-bench -n "$repetitions" --warmup 0 --timeout 3600 \
      --vs "testparm -s $SMB_CONF" -- wbemcli "${args[@]}" >"$report" 2>&1
    local manager testparm ratio provider
    manager=$(farm_median "A wall s" "$report")
    testparm=$(farm_median "B wall s" "$report")
    ratio=$(farm_median "A/B wall" "$report")
    # In process, a call costs little: more of them steady the median.
    provider=$("$E2E_BUILD/bench/provider_timing" "$library" "$GRANTED_USER" "$inprocess" \
                 $((2 * repetitions + 1)) |
               cut -d' ' -f1)
    om_record "$E2E_CIMOM" "$shares" "$name" ok "$manager" "$provider" "$testparm" "$ratio" \
      "$(grep -o '^A exit .*' "$report" | head -n 1)"
    echo "  $E2E_CIMOM $shares $name: manager ${manager}s, in process ${provider}s, testparm ${testparm}s"
  done < <(om_operations "$shares" "$share")
}

test_object_manager_benchmark() {
  [ -n "${OM_BENCH_OUT:-}" ] || fail "run by bench/om_run.sh"
  om_record "$E2E_CIMOM" load - - - - - - "$(cut -d' ' -f1-3 /proc/loadavg)"
  local shares
  for shares in ${OM_SIZES//,/ }; do
    om_measure_size "$shares"
  done
  om_record "$E2E_CIMOM" load - - - - - - "$(cut -d' ' -f1-3 /proc/loadavg)"
}
