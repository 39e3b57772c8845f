# sfcb (/opt/sfcb, ../shared/cimom) as the object manager of an end-to-end
# run: what session.sh asks of a manager (see README.md, "Object managers").
# shellcheck shell=bash disable=SC2034  # the variables are read by session.sh and the cases

CIMOM_TITLE=sfcb
CIMOM_PREFIX=/opt/sfcb
CIMOM_PORT=5988
# sfcb loads a deployment when it starts; OpenPegasus takes one while it runs.
CIMOM_DEPLOYS_WHILE_RUNNING=no
INTEROP_NS=root/interop
# sfcb reads its provider registrations from the .reg file, which names the
# namespace of the classes.
REGISTRATION_NS=root/cimv2
SFCB_AUTH_CFG=/opt/sfcb/etc/sfcb/sfcb-auth.cfg

# The reason this manager cannot run here, or nothing.
cimom_skip_reason() {
  if [ ! -x /opt/sfcb/sbin/sfcbd ] || [ ! -r /opt/sfcb/env.sh ]; then
    echo "sfcb is not installed at /opt/sfcb (../shared/cimom/install.sh installs it)"
  fi
}

# The environment of the session, and the users of basic authentication.
cimom_prepare() {
  # shellcheck source=/dev/null
  . /opt/sfcb/env.sh
  printf '%s:%s\n%s:%s\n' "$GRANTED_USER" "$GRANTED_PASSWORD" "$REFUSED_USER" "$REFUSED_PASSWORD" >"$E2E_SCRATCH/users"
}

# Starts the broker with (auth) or without (no-auth) basic authentication.
cimom_start() {          # auth|no-auth
  local cfg=$SFCB_AUTH_CFG
  if [ "$1" = no-auth ]; then
    cfg=$E2E_SCRATCH/sfcb-no-auth.cfg
    grep -v -e '^doBasicAuth' -e '^basicAuth' "$SFCB_AUTH_CFG" >"$cfg"
  fi
  SFCB_USERS_FILE="$E2E_SCRATCH/users" sfcb-start "$cfg"
}
cimom_stop() { sfcb-stop; }
cimom_pid() { cat /opt/sfcb/var/run/sfcbd.pid 2>/dev/null; }
cimom_log() { tail -n "${1:-40}" /opt/sfcb/var/log/sfcbd.log; }

# Deploys the installed project with the README's sfcb commands; sfcb loads it
# when it starts.
cimom_deploy() {         # PROVIDER_DIR SCHEMA_DIR
  local provider_dir=$1 schema_dir=$2 sfcb_cfg=$SFCB_AUTH_CFG commands
  commands=$(readme_block "sfcb deployment") || return 1
  echo "e2e: deploying: provider_dir=$provider_dir schema_dir=$schema_dir sfcb_cfg=$sfcb_cfg"
  (set -e; eval "$commands")
}

# Takes the deployment out again (the broker forgets it when it restarts).
cimom_undeploy() {
  sfcb-undeploy VLX_SambaProviders.reg VLX_SambaProviders.mof
}
