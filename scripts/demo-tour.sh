#!/usr/bin/env bash
# The tour, run inside the simulated host by scripts/demo.sh: every path below
# is the simulation's, laid over the machine's without changing it.
set -u
build=$1
cd "$(dirname "$0")/.."

say() { printf '\n\033[1m== %s\033[0m\n' "$*"; }
# One request through the command-line client, as a client of an object manager would send it.
cim() {
  printf '\n$ cmpicli'
  local arg
  for arg in "$@"; do
    if [ "$arg" = "${service:-}" ]; then printf ' "$service"'
    elif [[ $arg =~ ^[A-Za-z0-9_./:=-]+$ ]]; then printf ' %s' "$arg"; else printf " '%s'" "${arg//\'/\'\\\'\'}"; fi
  done
  printf '\n'

  "$build/cli/cmpicli" -r schema/VLX_SambaProviders.reg -L "$build/libs" "$@"
  local status=$?
  [ $status -eq 0 ] || printf '(exit status %d)\n' $status
}
# Scripts what a fake host command answers for exactly these arguments.
answer() {  # program "args" status output
  local out=/run/simhost/responses/tour-$RANDOM
  printf '%s' "$4" > "$out"
  printf '%s %s\t%s\t%s\n' "$1" "$2" "$3" "$out" >> /run/simhost/responses.tsv
}

say "The simulated host"
install -m 0755 /dev/null /usr/sbin/smbd                  # Samba is installed
scripts/hide-directory.sh /srv 0755 demo-srv "$PWD" "$build"   # share directories of this tour only
mkdir -p /srv/projects /srv/music /srv/scratch
printf 'root 0x10\nguest 0x01\n' > /etc/zeb_misc/privileges   # root holds the privilege, guest does not
answer rpm "-q samba" 0 $'samba-4.17.12-0.1.x86_64\n'
answer rpm "-qi samba-4.17.12-0.1.x86_64" 0 $'Name        : samba\nInstall Date: Mon Aug  9 14:58:08 2010\n'
answer net "getlocalsid" 0 $'SID for domain SIMHOST is: S-1-5-21-1004336348-1177238915-682003330\n'
cat > /etc/samba/smb.conf <<'CONF'
# Samba configuration of the demo host
[global]
	workgroup = SALES
	netbios name = salesfiles
	map to guest = Bad User
	ldap suffix = dc=example,dc=com

# Project files
[projects]
	path = /srv/projects
	comment = Project files
	read only = no
	inherit acls = yes

[music]
	path = /srv/music
	read only = yes
CONF
echo "smb.conf:"; sed 's/^/    /' /etc/samba/smb.conf

say "List the shares"
cim ein VLX_SambaFileShare
cim ei VLX_SambaFileShare

say "A caller without the privilege sees nothing"
cim -p guest ei VLX_SambaFileShare

say "Read the Samba service"
cim ei VLX_SambaFileExportService
echo
echo "The service's object path, used below as \$service:"
service='VLX_SambaFileExportService.SystemCreationClassName="VLX_UnitaryComputerSystem",SystemName="VLX_UnitaryComputerSystem",CreationClassName="VLX_SambaFileExportService",Name="sambaservice"'
echo "    $service"

say "Create a share"
cim cm "$service" CreateExportedShare 'goal=Samba:scratch";Comment=Scratch space' SharedElementPath=/srv/scratch
cim gi 'VLX_SambaFileShare.InstanceID="Samba:scratch"'

say "Change it, and read it back"
cim cm "$service" ModifyExportedShare 'goal=Samba:scratch";Comment=Scratch, wiped weekly;ReadOnly=true'
cim gi 'VLX_SambaExportedFileShareSetting.InstanceID="Samba:scratch"'

say "Refused requests leave smb.conf alone"
cim cm "$service" CreateExportedShare 'goal=Samba:projects"' SharedElementPath=/srv/projects
cim cm "$service" CreateExportedShare 'goal=Samba:evil"' SharedElementPath=/srv/nowhere

say "Walk the associations"
cim ain "$service"
cim ai 'VLX_SambaFileShare.InstanceID="Samba:music"'
cim ein VLX_SambaElementSettingDataAssn
cim rin 'VLX_SambaFileShare.InstanceID="Samba:music"' --result-class VLX_SambaServiceAffectsElementAssn

say "Release the share"
cim cm "$service" ReleaseExportedShare 'TheShare=VLX_SambaFileShare.InstanceID="Samba:scratch"'
cim ein VLX_SambaFileShare

say "Start and stop the service"
cim cm "$service" StartService
echo $$ > /var/run/samba/smbd.pid                        # the daemon now runs
cim cm "$service" StartService
cim cm "$service" StopService
echo "Command lines the providers handed to the shell:"
tr '\036' '\n' < /run/simhost/commands.log | grep '^sh -c' | cut -d$'\037' -f2 | sed 's/^/    /'

say "The running server: a connected client, and a change that cuts its write access"
# The machine's own smbd on this tour's loopback interface, with state
# directories of its own (tests/real_smbd/real_smbd.sh sets it up).
source tests/real_smbd/real_smbd.sh
if live=$(real_smbd_missing) && [ -n "$live" ]; then
  echo "(skipped: $live)"
elif ! ip link set lo up 2>/dev/null; then
  echo "(skipped: the loopback interface of the tour's network namespace cannot be brought up)"
else
  # One client command, shown as if typed at smbclient's prompt.
  client() {  # SESSION COMMAND
    printf 'smb: \\> %s\n' "$2"
    smb_session_run "$1" "$2" | sed 's/^/    /'
  }
  if real_smbd_start; then
    printf '\n$ smbd   (its pid file: /run/samba/smbd.pid)\n'
    cim gi "$service" | grep -e '^$' -e '^\$ cmpicli' -e 'Started'
    mkdir -p /srv/live && chmod 0777 /srv/live
    cim cm "$service" CreateExportedShare 'goal=Samba:live";Comment=Open to guests;ReadOnly=false;GuestOK=true' SharedElementPath=/srv/live
    printf '\n$ smbclient //127.0.0.1/live -N   (a guest who stays connected)\n'
    if smb_session_open guest live; then
      client guest "mkdir written-before"
      cim ei VLX_SambaSession
      cim ei VLX_SambaShareConnection
      cim cm "$service" ModifyExportedShare 'goal=Samba:live";ReadOnly=true'
      echo "The connected guest, after the change (the providers closed the share's connections):"
      client guest "mkdir written-after"
      smb_session_close guest
      printf '\n$ smbclient //127.0.0.1/live -N -c "mkdir reconnected"   (it connects again)\n'
      smb_run live "" "" "mkdir reconnected" 2>&1 | sed 's/^/    /'
      echo "Directories in /srv/live: $(ls /srv/live | tr '\n' ' ')"
    fi
    real_smbd_stop
  else
    echo "(smbd did not start; see above)"
  fi
fi

say "smb.conf at the end of the tour"
sed 's/^/    /' /etc/samba/smb.conf
