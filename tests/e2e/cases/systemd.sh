# StartService and StopService through the object manager on hosts that run Samba under
# systemd: the units are found by asking systemctl and started or stopped with
# systemctl itself; a host that still has init scripts keeps using them.

# The systemctl runs since the last clear_commands, one a line.
systemctl_runs() {
  commands | grep '^systemctl ' || true
}

show() { echo "systemctl show -p LoadState --value $1"; }

# Turns the baseline into a systemd host whose fake systemctl reports each
# UNIT as loaded; "keep-init-scripts" first keeps /etc/init.d/smb and nmb.
# The reset between tests does not cover these paths, so the test's EXIT trap
# puts the baseline back, also when the test fails half-way.
systemd_host() {         # [keep-init-scripts] UNIT...
  trap undo_systemd_host EXIT
  if [ "${1:-}" = keep-init-scripts ]; then
    shift
  else
    mkdir -p "$E2E_SCRATCH/init.d"
    mv /etc/init.d/smb /etc/init.d/nmb "$E2E_SCRATCH/init.d/"
  fi
  mkdir -p /run/systemd/system /run/simhost/units
  local unit
  for unit in "$@"; do echo loaded >"/run/simhost/units/$unit"; done
}
undo_systemd_host() {
  rm -rf /run/systemd/system
  rm -f /run/simhost/units/*
  if [ -e "$E2E_SCRATCH/init.d/smb" ]; then mv "$E2E_SCRATCH/init.d/"* /etc/init.d/; fi
}

# StartService and StopService on the host's units answer 0 and run exactly
# LOOKUP (the show queries) followed by the action on SMB and NMB.
expect_units_start_and_stop() {   # SMB NMB LOOKUP
  local smb=$1 nmb=$2 lookup=$3
  expect_ok wbem cm "$GRANTED:$SERVICE" StartService
  expect_out_contains 'StartService: 0'
  [ "$(systemctl_runs)" = "$lookup"$'\n'"systemctl start $smb"$'\n'"systemctl start $nmb" ] ||
    fail "start ran: $(commands)"

  clear_commands
  smbd_running "$BASHPID"
  expect_ok wbem cm "$GRANTED:$SERVICE" StopService
  expect_out_contains 'StopService: 0'
  [ "$(systemctl_runs)" = "$lookup"$'\n'"systemctl stop $smb"$'\n'"systemctl stop $nmb" ] ||
    fail "stop ran: $(commands)"
  [ -z "$(commands | grep -E '^(smb|nmb) |^sh -c .*systemctl')" ] || fail "not systemctl alone: $(commands)"
}

test_rpm_style_units() {
  systemd_host smb.service nmb.service
  expect_units_start_and_stop smb.service nmb.service "$(show smb.service; show nmb.service)"
}

test_debian_style_units() {
  systemd_host smbd.service nmbd.service
  expect_units_start_and_stop smbd.service nmbd.service \
    "$(show smb.service; show smbd.service; show nmbd.service)"
}

test_a_host_without_an_nmb_unit_starts_smbd_alone() {
  systemd_host smbd.service
  expect_ok wbem cm "$GRANTED:$SERVICE" StartService
  expect_out_contains 'StartService: 0'
  [ "$(systemctl_runs)" = "$(show smb.service; show smbd.service; show nmbd.service)"$'\n'"systemctl start smbd.service" ] ||
    fail "start ran: $(commands)"
}

# smbd failing to start is the answer (its wait status) even though nmbd starts.
test_a_failing_start_is_reported() {
  systemd_host smbd.service nmbd.service
  answer systemctl "start smbd.service" 1 ""
  expect_ok wbem cm "$GRANTED:$SERVICE" StartService
  expect_out_contains 'StartService: 256'
  [ "$(systemctl_runs | tail -n 2)" = $'systemctl start smbd.service\nsystemctl start nmbd.service' ] ||
    fail "start ran: $(commands)"
}

test_no_samba_unit_answers_3() {
  systemd_host
  expect_ok wbem cm "$GRANTED:$SERVICE" StartService
  expect_out_contains 'StartService: 3'
  [ "$(systemctl_runs)" = "$(show smb.service; show smbd.service)" ] || fail "start ran: $(commands)"
}

test_init_scripts_win_on_a_systemd_host() {
  systemd_host keep-init-scripts smb.service nmb.service
  expect_ok wbem cm "$GRANTED:$SERVICE" StartService
  expect_out_contains 'StartService: 0'
  [ "$(commands | grep -E '^(smb|nmb) ')" = $'smb start\nnmb start' ] || fail "start ran: $(commands)"
  [ -z "$(systemctl_runs)" ] || fail "systemctl ran: $(systemctl_runs)"
}
