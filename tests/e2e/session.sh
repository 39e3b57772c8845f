# The session of the end-to-end suite, sourced by run.sh inside the simulated
# host: the helpers a case file may use, and the run itself (deploy, start the
# object manager $E2E_CIMOM, run the cases, stop it). README.md describes the
# helpers; managers/$E2E_CIMOM.sh holds what differs between the managers.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SOURCE_DIR=$(cd "$E2E_DIR/../.." && pwd)
# shellcheck source=managers/sfcb.sh
. "$E2E_DIR/managers/$E2E_CIMOM.sh"
# The real smbd and its clients (real_smbd_start, smb_session_open, ...).
# shellcheck source=../real_smbd/real_smbd.sh
. "$E2E_SOURCE_DIR/tests/real_smbd/real_smbd.sh"

# The two users of the broker; the privilege policy grants only the first.
GRANTED_USER=sambaadmin
GRANTED_PASSWORD=granted-pw
REFUSED_USER=guest
REFUSED_PASSWORD=refused-pw
# The refused user holds every privilege bit except the one the providers ask for.
REFUSED_PRIVILEGE=0xef
CLASS_NS=root/cimv2
# cimom_url [USER:PASSWORD]: the URL of the classes' namespace in the manager.
cimom_url() { echo "http://${1:+$1@}localhost:$CIMOM_PORT/$CLASS_NS"; }
GRANTED=$(cimom_url "$GRANTED_USER:$GRANTED_PASSWORD")
REFUSED=$(cimom_url "$REFUSED_USER:$REFUSED_PASSWORD")
ANONYMOUS=$(cimom_url)
SERVICE='VLX_SambaFileExportService.SystemCreationClassName="VLX_UnitaryComputerSystem",SystemName="VLX_UnitaryComputerSystem",CreationClassName="VLX_SambaFileExportService",Name="sambaservice"'

SMB_CONF=/etc/samba/smb.conf
SMB_CONF_BACKUP=/etc/samba/smb.conf.temp
POLICY_FILE=/etc/zeb_misc/privileges
COMMAND_LOG=/run/simhost/commands.log
RESPONSES=/run/simhost/responses.tsv
WBEM_TIMEOUT=${WBEM_TIMEOUT:-60}
E2E_TEST_TIMEOUT=${E2E_TEST_TIMEOUT:-300}

# ---------------------------------------------------------------- results
# skip_in CIMOM REASON: the test (or, at the top of a case file, every test of
# the file) does not apply to that object manager; the runner says so.
skip_in() {
  [ "$1" = "$E2E_CIMOM" ] || return 0
  printf '%s\n' "$2" >"$E2E_SCRATCH/skip-reason"
  exit 77
}

# Ends the current test as failed.
fail() {
  echo "    FAIL [$E2E_CIMOM]: $*"
  exit 1
}

# Shows the last command's output after a failure message.
fail_with_output() {
  echo "    FAIL [$E2E_CIMOM]: $1"
  echo "      command: ${LAST_COMMAND:-}"
  echo "      exit status: ${STATUS:-}"
  [ -z "${OUT:-}" ] || printf '%s\n' "$OUT" | sed 's/^/      stdout: /'
  [ -z "${ERR:-}" ] || printf '%s\n' "$ERR" | sed 's/^/      stderr: /'
  exit 1
}

# ---------------------------------------------------------------- requests
# wbemcli with a time limit.
wbem() {
  timeout "$WBEM_TIMEOUT" wbemcli "$@"
}

# Runs a command; its stdout lands in OUT, stderr in ERR, exit status in STATUS.
run() {
  local errFile
  errFile=$(mktemp)
  LAST_COMMAND="$*"
  OUT=$("$@" 2>"$errFile")
  STATUS=$?
  ERR=$(cat "$errFile")
  rm -f "$errFile"
}

# expect_ok CMD...: the command succeeds.
expect_ok() {
  run "$@"
  [ "$STATUS" = 0 ] || fail_with_output "expected success"
}

# expect_cim_error STATUS CMD...: wbemcli reports this CIM status
# (CIM_ERR_ACCESS_DENIED, or its name without CIM_ERR_) and prints no result.
expect_cim_error() {
  local wanted=${1#CIM_ERR_}
  shift
  run "$@"
  [ "$STATUS" != 0 ] || fail_with_output "expected CIM_ERR_$wanted, the command succeeded"
  [[ $ERR == *"CIM_ERR_$wanted"* ]] || fail_with_output "expected CIM_ERR_$wanted"
  [ -z "$OUT" ] || fail_with_output "expected no result with CIM_ERR_$wanted"
}

# expect_failure CMD...: the command fails, whatever the reason (for example an
# HTTP refusal of a wrong password).
expect_failure() {
  run "$@"
  [ "$STATUS" != 0 ] || fail_with_output "expected failure"
}

# ---------------------------------------------------------------- output
expect_out_equals() {    # TEXT: stdout of the last command is exactly TEXT
  [ "$OUT" = "$1" ] || fail_with_output "expected output:
$(printf '%s\n' "$1" | sed 's/^/      wanted: /')"
}
expect_out_contains() {  # TEXT...: each TEXT occurs in stdout
  local text
  for text in "$@"; do
    [[ $OUT == *"$text"* ]] || fail_with_output "expected in output: $text"
  done
}
expect_out_lacks() {     # TEXT...: no TEXT occurs in stdout
  local text
  for text in "$@"; do
    [[ $OUT != *"$text"* ]] || fail_with_output "not expected in output: $text"
  done
}
expect_out_objects() {   # N: stdout holds N objects (see out_records)
  local objects
  objects=$(out_records | grep -c .)
  [ "$objects" = "$1" ] || fail_with_output "expected $1 objects in the output, got $objects"
}
sorted_out() {           # stdout of the last command, lines sorted
  printf '%s\n' "$OUT" | grep . | LC_ALL=C sort
}
# One line per object in stdout: wbemcli prints a line break inside a value as
# it is, so a line that does not start with an object path continues the one
# before (joined with a literal \n).
out_records() {
  printf '%s\n' "$OUT" | awk '
    /^$/ { next }
    /^[A-Za-z0-9_.:-]*\/[A-Za-z0-9_\/]*:[A-Za-z0-9_]+/ { if (record != "") print record; record = $0; next }
    { record = record "\\n" $0 }
    END { if (record != "") print record }'
}
# The objects in stdout, sorted, without the host part ("localhost:5988/") in front.
out_paths() {
  out_records | sed 's|^[^/]*/||' | LC_ALL=C sort
}

# ---------------------------------------------------------------- host files
lay_smb_conf() {         # smb.conf from stdin
  lay_file "$SMB_CONF" 0644
}
lay_file() {             # PATH [MODE]: the file from stdin
  mkdir -p "$(dirname "$1")"
  cat >"$1"
  chmod "${2:-0644}" "$1"
}
smb_conf() { cat "$SMB_CONF"; }
smb_conf_backup() { cat "$SMB_CONF_BACKUP"; }

# Privilege word of a principal in the account-management stand-in's policy
# (replaces the principal's earlier line; "" names the empty principal).
set_privilege() {        # PRINCIPAL WORD
  local others
  others=$(awk -v p="$1" '$1 != p' "$POLICY_FILE")
  { [ -z "$others" ] || printf '%s\n' "$others"; printf '%s %s\n' "$1" "$2"; } >"$POLICY_FILE"
}

# What a fake host command (rpm, net, smb, nmb) answers for exactly these
# arguments; later answers win over earlier ones.
answer() {               # PROGRAM "ARGS" STATUS OUTPUT
  local file
  file=$(mktemp /run/simhost/responses/e2e-XXXXXX)
  printf '%s' "$4" >"$file"
  local table
  table=$(cat "$RESPONSES")
  { printf '%s %s\t%s\t%s\n' "$1" "$2" "$3" "$file"; [ -z "$table" ] || printf '%s\n' "$table"; } >"$RESPONSES"
}

# Runs of rpm or dpkg-query that no answer scripts reach the machine's own
# program (for building and installing packages); the reset takes it back.
use_real_command() {     # PROGRAM, or PROGRAM FIRST-ARGUMENT ("net conf")
  : >"/run/simhost/real/$1"
}

samba_installed() {      # yes|no: /usr/sbin/smbd present
  if [ "$1" = yes ]; then install -m 0755 /dev/null /usr/sbin/smbd; else rm -f /usr/sbin/smbd; fi
}
smbd_running() {         # PID|no: the smbd pid file
  mkdir -p /run/samba
  if [ "$1" = no ]; then rm -f /run/samba/smbd.pid; else echo "$1" >/run/samba/smbd.pid; fi
}

# Every run of a fake command and every "sh -c" line since the last reset, one
# a line: the program, then its arguments separated by blanks.
commands() {
  tr '\036' '\n' <"$COMMAND_LOG" | grep . | tr '\037' ' '
}
clear_commands() { : >"$COMMAND_LOG"; }

# snapshot_host: remembers /etc/samba (every file but the change lock, byte
# for byte) and the command log; expect_host_unchanged compares.
snapshot_host() {
  rm -rf "$E2E_SCRATCH/snapshot"
  mkdir -p "$E2E_SCRATCH/snapshot"
  cp -a /etc/samba "$E2E_SCRATCH/snapshot/samba"
  cp -a "$COMMAND_LOG" "$E2E_SCRATCH/snapshot/commands.log"
}
expect_host_unchanged() {
  local diffs
  diffs=$(diff -r -x '.*.lock' "$E2E_SCRATCH/snapshot/samba" /etc/samba 2>&1) ||
    fail "/etc/samba changed:
$diffs"
  cmp -s "$E2E_SCRATCH/snapshot/commands.log" "$COMMAND_LOG" ||
    fail "commands ran: $(commands)"
}

# ---------------------------------------------------------------- the broker
# (Re)starts the object manager with basic authentication, or without it
# ("no-auth"), and with the environment of the call (LD_LIBRARY_PATH=...
# restart_cimom); the reset before the next test puts the default back.
restart_cimom() {        # [no-auth]
  local mode=${1:-auth}
  # The start scripts' own shell lines are no command of the providers.
  cp "$COMMAND_LOG" "$E2E_SCRATCH/commands-before-restart"
  cimom_stop >/dev/null || fail "stopping $CIMOM_TITLE failed"
  if ! cimom_start "$mode" >"$E2E_SCRATCH/cimom-start.log" 2>&1; then
    cat "$E2E_SCRATCH/cimom-start.log"
    fail "starting $CIMOM_TITLE ($mode) failed"
  fi
  cp "$E2E_SCRATCH/commands-before-restart" "$COMMAND_LOG"
  echo "$mode|${LD_LIBRARY_PATH:-}" >"$E2E_SCRATCH/cimom-in-use"
}

# ---------------------------------------------------------------- the baseline
# The state every test starts from: the fixture smb.conf and nothing else in
# /etc/samba, the share directories of the fixture, Samba installed and not
# running, the two users' privileges, rpm and net answering, no commands run,
# the object manager running with basic authentication (started again if a
# test changed its configuration or environment, or if it died).
reset_host() {
  # A real smbd a test started goes first, with the files it replaced.
  real_smbd_stop
  # Mounts a test laid there (a bind-mounted smb.conf, say) go next.
  local mount_point
  for mount_point in $(awk '$2 ~ "^/etc/samba(/|$)" || $2 ~ "^/srv/" { print $2 }' /proc/self/mounts | sort -r); do
    umount -l "$mount_point"
  done
  rm -rf /etc/samba && mkdir -p /etc/samba
  cp "$E2E_DIR/fixtures/smb.conf" "$SMB_CONF"
  find /srv -mindepth 1 -delete
  mkdir -p /srv/projects /srv/music /srv/scratch
  samba_installed yes
  smbd_running no
  printf '%s 0x10\n%s %s\n' "$GRANTED_USER" "$REFUSED_USER" "$REFUSED_PRIVILEGE" >"$POLICY_FILE"
  rm -f /run/simhost/responses/e2e-* /run/simhost/real/*
  # Samba's registry: empty, read and changed by the machine's own net conf.
  rm -f /var/lib/samba/registry.tdb
  use_real_command "net conf"
  : >"$RESPONSES"
  answer rpm "-q samba" 0 $'samba-4.17.12-0.1.x86_64\n'
  answer rpm "-qi samba-4.17.12-0.1.x86_64" 0 $'Name        : samba\nInstall Date: Mon Aug  9 14:58:08 2010\n'
  answer net "getlocalsid" 0 $'SID for domain SIMHOST is: S-1-5-21-1004336348-1177238915-682003330\n'
  clear_commands
  if [ "$(cat "$E2E_SCRATCH/cimom-in-use" 2>/dev/null)" != "auth|${LD_LIBRARY_PATH:-}" ] ||
     ! kill -0 "$(cimom_pid)" 2>/dev/null; then
    (restart_cimom) || return 1
  fi
}

# ---------------------------------------------------------------- the README
# The commands of the README's code block that follows the line
# "<!-- e2e: NAME -->"; nothing (and status 1) when there is none.
readme_block() {         # NAME
  awk -v marker="<!-- e2e: $1 -->" '
    $0 == marker { marked = 1; next }
    marked && /^```/ { if (inside) exit; inside = 1; next }
    inside { print; found = 1 }
    END { exit !found }' "$E2E_SOURCE_DIR/README.md"
}

# ---------------------------------------------------------------- the run
# Deploys the installed project with the commands of the README's section on
# the object manager (see CIMOM_DEPLOYS_WHILE_RUNNING for when).
deploy_as_readme_says() {
  local prefix=$E2E_SCRATCH/prefix
  # The places the README asks the reader to name.
  local provider_dir schema_dir
  provider_dir=$(dirname "$(find "$prefix" -name libtallowen.so | head -n 1)")
  schema_dir=$(dirname "$(find "$prefix" -name VLX_SambaProviders.reg | head -n 1)")
  [ "$provider_dir" != . ] && [ "$schema_dir" != . ] || { echo "e2e: the install lacks libtallowen.so or the registrations"; return 1; }
  cimom_deploy "$provider_dir" "$schema_dir" >"$E2E_SCRATCH/deploy.log" 2>&1 || {
    cat "$E2E_SCRATCH/deploy.log"
    echo "e2e: the README's $CIMOM_TITLE deployment commands failed (or it has no block marked for them)"
    return 1
  }
}

# Runs one test function of a case file in a subshell; a test still running
# after SECONDS is ended, with the commands it started, and fails.
run_with_time_limit() {  # SECONDS FILE NAME
  (. "$2" && "$3") &
  local test=$!
  (
    sleep "$1"
    echo "    FAIL [$E2E_CIMOM]: still running after $1 s"
    pkill -TERM -P "$test"
    kill -TERM "$test"
  ) &
  local watchdog=$!
  wait "$test"
  local status=$?
  # The watchdog goes before its sleep, or it would wake and report.
  local sleeper
  sleeper=$(pgrep -P "$watchdog" sleep)
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null
  return $status
}

# The reason skip_in left, once.
take_skip_reason() {
  cat "$E2E_SCRATCH/skip-reason" 2>/dev/null
  rm -f "$E2E_SCRATCH/skip-reason"
}

# Runs every test_* function of one case file, each in a subshell after a
# reset; the names of failed tests are added to $E2E_SCRATCH/failed.
run_case_file() {
  local file=$1 name status case_name
  case_name=$(basename "$file" .sh)
  local tests
  # The test_ functions in the order of their lines in the file.
  tests=$( (. "$file" && shopt -s extdebug &&
            for name in $(compgen -A function test_); do declare -F "$name"; done) | sort -k2,2n | cut -d' ' -f1)
  status=$?
  if [ $status = 77 ]; then
    echo "  skip [$E2E_CIMOM] $case_name: $(take_skip_reason)"
    return 0
  fi
  [ $status = 0 ] || { echo "e2e [$E2E_CIMOM]: cannot read $file"; echo "$case_name" >>"$E2E_SCRATCH/failed"; return 1; }
  [ -n "$tests" ] || { echo "e2e [$E2E_CIMOM]: $file has no test_ function"; echo "$case_name" >>"$E2E_SCRATCH/failed"; return 1; }
  for name in $tests; do
    [[ $name =~ ${E2E_TESTS:-} ]] || continue
    reset_host || { echo "e2e [$E2E_CIMOM]: reset failed before $name"; echo "$case_name: $name" >>"$E2E_SCRATCH/failed"; return 1; }
    run_with_time_limit "$E2E_TEST_TIMEOUT" "$file" "$name"
    status=$?
    if [ $status = 0 ]; then
      echo "  ok   [$E2E_CIMOM] $case_name: $name"
    elif [ $status = 77 ]; then
      echo "  skip [$E2E_CIMOM] $case_name: $name: $(take_skip_reason)"
    else
      echo "  FAIL [$E2E_CIMOM] $case_name: $name"
      echo "$case_name: $name" >>"$E2E_SCRATCH/failed"
    fi
  done
}

run_session() {
  set -u
  rm -f "$E2E_SCRATCH/failed"
  echo "e2e [$E2E_CIMOM]: $CIMOM_TITLE"
  cimom_prepare || { echo "e2e [$E2E_CIMOM]: FAILED: preparing $CIMOM_TITLE"; return 1; }
  if [ "$CIMOM_DEPLOYS_WHILE_RUNNING" = no ]; then
    deploy_as_readme_says || return 1
    reset_host || { cimom_log; echo "e2e [$E2E_CIMOM]: FAILED: $CIMOM_TITLE does not start"; return 1; }
  else
    reset_host || { cimom_log; echo "e2e [$E2E_CIMOM]: FAILED: $CIMOM_TITLE does not start"; return 1; }
    deploy_as_readme_says || { cimom_stop >/dev/null; return 1; }
  fi
  local files=("$@")
  [ ${#files[@]} -gt 0 ] || files=("$E2E_DIR"/cases/*.sh)
  local file
  for file in "${files[@]}"; do
    echo "e2e [$E2E_CIMOM]: $(basename "$file")"
    run_case_file "$file"
  done
  if [ -s "$E2E_SCRATCH/failed" ]; then
    echo "e2e [$E2E_CIMOM]: last lines of the $CIMOM_TITLE log:"
    cimom_log 30 | sed 's/^/    /'
  fi
  cimom_stop >/dev/null
  if [ ! -s "$E2E_SCRATCH/failed" ]; then
    echo "e2e [$E2E_CIMOM]: all cases passed in $CIMOM_TITLE"
    return 0
  fi
  echo "e2e [$E2E_CIMOM]: FAILED in $CIMOM_TITLE: $(wc -l <"$E2E_SCRATCH/failed") tests:"
  sed 's/^/    /' "$E2E_SCRATCH/failed"
  return 1
}
