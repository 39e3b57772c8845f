# OpenPegasus (/opt/pegasus, ../shared/pegasus) as the object manager of an
# end-to-end run: what session.sh asks of a manager (see README.md, "Object
# managers").
# shellcheck shell=bash disable=SC2034  # the variables are read by session.sh and the cases

CIMOM_TITLE=OpenPegasus
CIMOM_PREFIX=/opt/pegasus
CIMOM_PORT=5989
# The server must run to take a deployment, and needs no restart after it.
CIMOM_DEPLOYS_WHILE_RUNNING=yes
INTEROP_NS=root/PG_InterOp
# OpenPegasus keeps provider registrations in its interop namespace.
REGISTRATION_NS=root/PG_InterOp

cimom_skip_reason() {
  if [ ! -x /opt/pegasus/bin/cimserver ] || [ ! -r /opt/pegasus/env.sh ]; then
    echo "OpenPegasus is not installed at /opt/pegasus (../shared/pegasus/install.sh installs it)"
  elif ! command -v useradd >/dev/null; then
    echo "useradd (passwd) is missing: OpenPegasus's users must be system users"
  fi
}

# OpenPegasus accepts only users of the system: the two users are added to
# this run's /etc (an overlay); their passwords go in once the server runs.
cimom_prepare() {
  # shellcheck source=/dev/null
  . /opt/pegasus/env.sh
  local user
  for user in "$GRANTED_USER" "$REFUSED_USER"; do
    id "$user" >/dev/null 2>&1 || useradd -M -s /usr/sbin/nologin "$user" || return 1
  done
  rm -f "$E2E_SCRATCH/pegasus-users"
}

cimom_start() {          # auth|no-auth
  local options=()
  [ "$1" = no-auth ] || options=(--auth)
  pegasus-start "${options[@]}" || return 1
  # The password file lies in /opt/pegasus and lasts from start to start.
  if [ ! -e "$E2E_SCRATCH/pegasus-users" ]; then
    cimuser -a -u "$GRANTED_USER" -w "$GRANTED_PASSWORD" &&
      cimuser -a -u "$REFUSED_USER" -w "$REFUSED_PASSWORD" &&
      touch "$E2E_SCRATCH/pegasus-users"
  fi
}
cimom_stop() { pegasus-stop; }
cimom_pid() { cat /opt/pegasus/var/run/cimserver.pid 2>/dev/null; }
cimom_log() {
  local trace
  for trace in /opt/pegasus/trace/cimserver.trc*; do
    [ -e "$trace" ] || continue
    echo "== $trace"
    tail -n "${1:-40}" "$trace"
  done
  tail -n 10 /opt/pegasus/var/log/cimserver.log 2>/dev/null
}

# Deploys the installed project with the README's OpenPegasus commands; the
# server must run, and needs no restart afterwards.
cimom_deploy() {         # PROVIDER_DIR SCHEMA_DIR
  local provider_dir=$1 schema_dir=$2 pegasus_provider_dir=$PEGASUS_PROVDIR commands
  commands=$(readme_block "OpenPegasus deployment") || return 1
  echo "e2e: deploying: provider_dir=$provider_dir schema_dir=$schema_dir pegasus_provider_dir=$pegasus_provider_dir"
  (set -e; eval "$commands")
}

cimom_undeploy() {
  local prefix=$E2E_SCRATCH/prefix
  local schema_dir
  schema_dir=$(dirname "$(find "$prefix" -name VLX_SambaProviders_Registration.mof | head -n 1)")
  pegasus-undeploy "$schema_dir/VLX_SambaProviders.mof" "$schema_dir/VLX_SambaProviders_Registration.mof" &&
    rm -f "$PEGASUS_PROVDIR"/lib{tallowen,ferngild,quendor,vantrel}.so*
}
