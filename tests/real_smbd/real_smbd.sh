#!/bin/bash
# A real smbd for tests, on the simulated host (simhost/), driven by smbclient.
#
# Sourced (end-to-end cases), it defines the functions below; run as
#   real_smbd.sh FUNCTION [ARG...]
# (the C++ wrapper real_smbd.h does), it runs one of them.
#
# It must run where the simulated host is laid over /etc, /usr, /var and /run,
# inside private mount and network namespaces (a loopback interface that is
# up, nothing else): the server is reachable at 127.0.0.1 only, from inside.
#
#   real_smbd_prepare        a Debian host with Samba installed and stopped: the
#                            machine's smbd and nmbd at /usr/sbin, Debian's
#                            /etc/init.d/smbd and nmbd (the simulated host's fake
#                            /etc/init.d/smb and nmb go), the machine's own
#                            smbcontrol and smbstatus, and tmpfs file systems
#                            of their own over Samba's state, cache, log and
#                            lock/pid directories (/var/lib/samba,
#                            /var/cache/samba, /var/log/samba, /run/samba)
#   real_smbd_start          real_smbd_prepare, then smbd, reading
#                            /etc/samba/smb.conf; returns once it accepts
#                            connections on port 445. Its pid file is
#                            /run/samba/smbd.pid, where the providers look.
#   real_smbd_stop           ends every session, every smbd and nmbd (started
#                            here or by the init scripts), removes the file
#                            systems of real_smbd_prepare and puts back the
#                            files it replaced. Does nothing when
#                            real_smbd_prepare did not run.
#   real_smbd_add_user NAME PASSWORD
#                            a local user (useradd, in the simulated /etc) known
#                            to Samba (smbpasswd -a, in the private state)
#   smb_session_open NAME SHARE [USER PASSWORD]
#                            an smbclient connection to //127.0.0.1/SHARE that
#                            stays open (as a guest without USER); fails, with
#                            smbclient's words, when it cannot connect
#   smb_session_run NAME COMMAND
#                            one smbclient command line ("mkdir x", "ls") in that
#                            connection; prints what smbclient printed for it.
#                            Fails when the session has ended.
#   smb_session_close NAME
#   smb_run SHARE USER PASSWORD COMMAND
#                            one command in a new connection (USER "" for a
#                            guest); prints smbclient's output, and fails as
#                            smbclient does
#   smb_denied OUTPUT        true when smbclient's OUTPUT holds a refusal
#                            (NT_STATUS_ACCESS_DENIED, _MEDIA_WRITE_PROTECTED,
#                            _NETWORK_NAME_DELETED, _BAD_NETWORK_NAME)
#
# Everything it keeps lives in /run/real-smbd (inside the simulation).

REAL_SMBD_RUN=/run/real-smbd
REAL_SMBD_KEPT=/usr/libexec/simhost/samba
REAL_SMBD_DIRS=(/var/lib/samba /var/cache/samba /var/log/samba /run/samba)
# The files real_smbd_prepare replaces, and smbcontrol, which a test may
# replace to see the server's tools fail: real_smbd_stop puts back what
# real_smbd_prepare found.
# Samba's tools that the simulated host may fake (simhost's fake-command runs
# the machine's own program for a name in /run/simhost/real).
REAL_SMBD_TOOLS=(smbcontrol smbstatus)
REAL_SMBD_REPLACED=(/usr/sbin/smbd /usr/sbin/nmbd /etc/init.d/smbd /etc/init.d/nmbd /etc/init.d/smb /etc/init.d/nmb
                    /usr/bin/smbcontrol)
REAL_SMBD_TIMEOUT=${REAL_SMBD_TIMEOUT:-15}

real_smbd_fail() {
  echo "real smbd: $*" >&2
  return 1
}

# Why a real smbd cannot run here; nothing when it can.
real_smbd_missing() {
  local program
  for program in "$REAL_SMBD_KEPT/smbd" /usr/bin/smbclient /usr/bin/smbcontrol /usr/bin/smbpasswd; do
    [ -x "$program" ] || { echo "$program is missing (Debian packages samba, smbclient)"; return 0; }
  done
}

# True when a file system of real_smbd_prepare lies on DIR.
real_smbd_mounted() {    # DIR
  awk -v d="$1" '$1 == "real-smbd" && $2 == d { found = 1 } END { exit !found }' /proc/self/mounts
}

real_smbd_prepare() {
  local reason
  reason=$(real_smbd_missing)
  [ -z "$reason" ] || real_smbd_fail "$reason" || return 1
  # Never the machine's own: the simulated host, and a network of loopback alone.
  [ -d /run/simhost ] || real_smbd_fail "the simulated host is not laid here" || return 1
  [ "$(awk -F: 'NR > 2 { gsub(/ /, "", $1); print $1 }' /proc/net/dev)" = lo ] ||
    real_smbd_fail "not in a network namespace of loopback alone" || return 1
  local file
  if [ ! -d "$REAL_SMBD_RUN/saved" ]; then
    mkdir -p "$REAL_SMBD_RUN/saved" "$REAL_SMBD_RUN/sessions" || return 1
    for file in "${REAL_SMBD_REPLACED[@]}"; do
      [ ! -e "$file" ] || cp -a "$file" "$REAL_SMBD_RUN/saved/${file//\//_}" || return 1
    done
  fi
  install -m 0755 "$REAL_SMBD_KEPT/smbd" /usr/sbin/smbd || return 1
  [ ! -e "$REAL_SMBD_KEPT/nmbd" ] || install -m 0755 "$REAL_SMBD_KEPT/nmbd" /usr/sbin/nmbd || return 1
  local script
  for script in smbd nmbd; do
    [ ! -e "$REAL_SMBD_KEPT/init.d-$script" ] ||
      install -m 0755 "$REAL_SMBD_KEPT/init.d-$script" "/etc/init.d/$script" || return 1
  done
  rm -f /etc/init.d/smb /etc/init.d/nmb
  # Where the simulated host fakes Samba's tools, the machine's own answer.
  local tool
  for tool in "${REAL_SMBD_TOOLS[@]}"; do
    mkdir -p /run/simhost/real && : >"/run/simhost/real/$tool"
  done
  local dir
  for dir in "${REAL_SMBD_DIRS[@]}"; do
    real_smbd_mounted "$dir" || { mkdir -p "$dir" && mount -t tmpfs -o mode=0755 real-smbd "$dir"; } || return 1
  done
  mkdir -p -m 0700 /var/lib/samba/private
}

# True when something listens on TCP port 445 (hex 01BD, state 0A), IPv4 or IPv6.
real_smbd_listening() {
  awk '$2 ~ /:01BD$/ && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

real_smbd_start() {
  real_smbd_prepare || return 1
  # smbd leads a process group of its own (it ends that group when it stops).
  /usr/sbin/smbd --foreground </dev/null >>"$REAL_SMBD_RUN/smbd.out" 2>&1 &
  local pid=$! waited=0
  while ! real_smbd_listening; do
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$REAL_SMBD_RUN/smbd.out" >&2
      real_smbd_fail "smbd ended at its start" || return 1
    fi
    [ $waited -lt $((REAL_SMBD_TIMEOUT * 10)) ] || real_smbd_fail "smbd does not listen after $REAL_SMBD_TIMEOUT s" || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# A process that exists and has not ended (one that has ended but waits for
# its parent to collect it does not count).
real_smbd_alive() {      # PID
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}

# The processes that run the daemons real_smbd_prepare installed: their
# program is that very file (the copy in the simulated /usr), never the
# machine's own smbd. smbd's helpers (notifyd, cleanupd) count: they outlive
# a main smbd that Debian's init script stops.
real_smbd_pids() {
  local proc program
  for proc in /proc/[0-9]*; do
    for program in /usr/sbin/smbd /usr/sbin/nmbd; do
      if [ "$proc/exe" -ef "$program" ] && real_smbd_alive "${proc#/proc/}"; then
        echo "${proc#/proc/}"
      fi
    done
  done
}

real_smbd_stop() {
  [ -d "$REAL_SMBD_RUN/saved" ] || return 0
  local session
  for session in "$REAL_SMBD_RUN"/sessions/*/; do
    [ -d "$session" ] && smb_session_close "$(basename "$session")"
  done
  local pids pid waited=0
  mapfile -t pids < <(real_smbd_pids)
  [ ${#pids[@]} = 0 ] || kill -TERM "${pids[@]}" 2>/dev/null
  for pid in "${pids[@]}"; do
    while real_smbd_alive "$pid" && [ $waited -lt 50 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    ! real_smbd_alive "$pid" || kill -KILL "$pid" 2>/dev/null
  done
  local dir
  for dir in "${REAL_SMBD_DIRS[@]}"; do
    while real_smbd_mounted "$dir"; do
      umount -l "$dir" || break
    done
  done
  rm -f /run/samba/smbd.pid /run/samba/nmbd.pid
  local file
  for file in "${REAL_SMBD_REPLACED[@]}"; do
    rm -f "$file"
    [ ! -e "$REAL_SMBD_RUN/saved/${file//\//_}" ] || cp -a "$REAL_SMBD_RUN/saved/${file//\//_}" "$file"
  done
  local tool
  for tool in "${REAL_SMBD_TOOLS[@]}"; do
    rm -f "/run/simhost/real/$tool"
  done
  rm -rf "$REAL_SMBD_RUN"
}

real_smbd_add_user() {   # NAME PASSWORD
  id "$1" >/dev/null 2>&1 || useradd --no-create-home --shell /usr/sbin/nologin "$1" || return 1
  printf '%s\n%s\n' "$2" "$2" | smbpasswd -s -a "$1" >/dev/null || real_smbd_fail "smbpasswd -a $1 failed"
}

# smbclient's arguments for a share and a user ("" for a guest).
real_smbd_client_args() {  # SHARE USER PASSWORD
  printf '%s\n' "//127.0.0.1/$1"
  if [ -n "$2" ]; then printf '%s\n' -U "$2%$3"; else printf '%s\n' -N; fi
}

smb_session_open() {     # NAME SHARE [USER PASSWORD]
  local dir=$REAL_SMBD_RUN/sessions/$1
  [ ! -e "$dir" ] || real_smbd_fail "session $1 is open already" || return 1
  mkdir -p "$dir" && mkfifo "$dir/in" || return 1
  local args
  mapfile -t args < <(real_smbd_client_args "$2" "${3:-}" "${4:-}")
  # smbclient writes through stdio: unbuffered, its answers arrive as given.
  stdbuf -o0 -e0 smbclient "${args[@]}" <"$dir/in" >"$dir/out" 2>&1 &
  echo $! >"$dir/client"
  # Keeps the pipe open for writing, so that smbclient never reads its end.
  sleep infinity >"$dir/in" &
  echo $! >"$dir/holder"
  echo 0 >"$dir/count"
  # The first command shows whether the connection came up.
  local answer
  if ! answer=$(smb_session_run "$1" pwd) || [[ $answer != *"Current directory is"* ]]; then
    printf '%s\n' "$answer" >&2
    cat "$dir/out" >&2
    smb_session_close "$1"
    real_smbd_fail "smbclient could not connect to //127.0.0.1/$2" || return 1
  fi
}

# smbclient answers an unknown command with "<command>: command not found": a
# numbered unknown command after each command line marks where its output
# ends. smbclient reading from a pipe takes up lines that arrive together one
# wake-up late, so while the mark has not come back, an empty line (a command
# that does nothing) wakes it again.
smb_session_run() {      # NAME COMMAND
  local dir=$REAL_SMBD_RUN/sessions/$1
  [ -p "$dir/in" ] || real_smbd_fail "no session $1" || return 1
  local count
  count=$(($(cat "$dir/count") + 1))
  echo "$count" >"$dir/count"
  local marker="__end_of_command_${count}__" start
  start=$(stat -c %s "$dir/out")
  printf '%s\n%s\n' "$2" "$marker" >"$dir/in"
  local waited=0
  until grep -q "^$marker: command not found" "$dir/out"; do
    if ! kill -0 "$(cat "$dir/client")" 2>/dev/null; then
      tail -c +$((start + 1)) "$dir/out"
      real_smbd_fail "session $1 has ended" || return 1
    fi
    [ $waited -lt $((REAL_SMBD_TIMEOUT * 20)) ] || real_smbd_fail "no answer to \"$2\" in session $1" || return 1
    sleep 0.05
    waited=$((waited + 1))
    [ $((waited % 5)) != 0 ] || printf '\n' >"$dir/in"
  done
  tail -c +$((start + 1)) "$dir/out" | grep -v "^$marker: command not found"
  return 0
}

smb_session_close() {    # NAME
  local dir=$REAL_SMBD_RUN/sessions/$1 file
  for file in holder client; do
    [ -f "$dir/$file" ] && kill "$(cat "$dir/$file")" 2>/dev/null
  done
  rm -rf "$dir"
  return 0
}

smb_run() {              # SHARE USER PASSWORD COMMAND
  local args
  mapfile -t args < <(real_smbd_client_args "$1" "$2" "$3")
  timeout "$REAL_SMBD_TIMEOUT" smbclient "${args[@]}" -c "$4" </dev/null 2>&1
}

smb_denied() {           # OUTPUT
  [[ $1 =~ NT_STATUS_(ACCESS_DENIED|MEDIA_WRITE_PROTECTED|NETWORK_NAME_DELETED|BAD_NETWORK_NAME) ]]
}

# Run as a program: the function named by the first argument.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    real_smbd_* | smb_*) "$@" ;;
    *) echo "usage: $0 FUNCTION [ARG...] (see the head of this file)" >&2; exit 2 ;;
  esac
fi
